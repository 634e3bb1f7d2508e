#pragma once
// The fields a file-name template can name in a placeholder, by their raw names.
#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace quorvel {

enum class TemplateField {
  title,
  artist,
  album,
  albumArtist,
  track,
  trackCount,
  disc,
  discCount,
  year,
  date,
  genre,
  source,
  recorded,
  time,
};

inline constexpr std::array<TemplateField, 14> allTemplateFields = {
    TemplateField::title,    TemplateField::artist,     TemplateField::album, TemplateField::albumArtist,
    TemplateField::track,    TemplateField::trackCount, TemplateField::disc,  TemplateField::discCount,
    TemplateField::year,     TemplateField::date,       TemplateField::genre, TemplateField::source,
    TemplateField::recorded, TemplateField::time,
};

// The name a pattern uses, such as "album_artist".
std::string_view toString(TemplateField field);
// Exact, case-sensitive match without trimming; an unknown name gives none.
std::optional<TemplateField> templateFieldFromString(std::string_view rawValue);
// Only numeric fields accept a padding format such as ":02".
bool isNumeric(TemplateField field);

void to_json(nlohmann::json& json, TemplateField field);
// Throws nlohmann::json::type_error for anything but one of the raw names.
void from_json(const nlohmann::json& json, TemplateField& field);

}  // namespace quorvel
