#pragma once
// The fields a file-name template can name in a placeholder, by their raw names.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

#include "QuorvelCore/RawValueTable.h"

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

inline constexpr auto templateFieldRawValues = rawValueTable<TemplateField>({
    {TemplateField::title, "title"},
    {TemplateField::artist, "artist"},
    {TemplateField::album, "album"},
    {TemplateField::albumArtist, "album_artist"},
    {TemplateField::track, "track"},
    {TemplateField::trackCount, "track_count"},
    {TemplateField::disc, "disc"},
    {TemplateField::discCount, "disc_count"},
    {TemplateField::year, "year"},
    {TemplateField::date, "date"},
    {TemplateField::genre, "genre"},
    {TemplateField::source, "source"},
    {TemplateField::recorded, "recorded"},
    {TemplateField::time, "time"},
});
inline constexpr auto allTemplateFields = templateFieldRawValues.values();

// The name a pattern uses, such as "album_artist".
constexpr std::string_view toString(TemplateField field) { return templateFieldRawValues.raw(field); }
// Exact, case-sensitive match without trimming; an unknown name gives none.
constexpr std::optional<TemplateField> templateFieldFromString(std::string_view rawValue) {
  return templateFieldRawValues.value(rawValue);
}
// Only numeric fields accept a padding format such as ":02".
bool isNumeric(TemplateField field);

void to_json(nlohmann::json& json, TemplateField field);
// Throws nlohmann::json::type_error for anything but one of the raw names.
void from_json(const nlohmann::json& json, TemplateField& field);

}  // namespace quorvel
