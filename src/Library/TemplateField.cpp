#include "Library/TemplateField.h"

#include <nlohmann/json.hpp>
#include <string>

namespace quorvel {

std::string_view toString(TemplateField field) {
  switch (field) {
    case TemplateField::title:
      return "title";
    case TemplateField::artist:
      return "artist";
    case TemplateField::album:
      return "album";
    case TemplateField::albumArtist:
      return "album_artist";
    case TemplateField::track:
      return "track";
    case TemplateField::trackCount:
      return "track_count";
    case TemplateField::disc:
      return "disc";
    case TemplateField::discCount:
      return "disc_count";
    case TemplateField::year:
      return "year";
    case TemplateField::date:
      return "date";
    case TemplateField::genre:
      return "genre";
    case TemplateField::source:
      return "source";
    case TemplateField::recorded:
      return "recorded";
    case TemplateField::time:
      return "time";
  }
  return "title";
}

std::optional<TemplateField> templateFieldFromString(std::string_view rawValue) {
  for (TemplateField field : allTemplateFields) {
    if (toString(field) == rawValue) return field;
  }
  return std::nullopt;
}

bool isNumeric(TemplateField field) {
  switch (field) {
    case TemplateField::track:
    case TemplateField::trackCount:
    case TemplateField::disc:
    case TemplateField::discCount:
    case TemplateField::year:
      return true;
    default:
      return false;
  }
}

void to_json(nlohmann::json& json, TemplateField field) { json = std::string(toString(field)); }

void from_json(const nlohmann::json& json, TemplateField& field) {
  const auto rawValue = json.get<std::string>();
  const auto decoded = templateFieldFromString(rawValue);
  if (!decoded) throw nlohmann::json::type_error::create(302, "unknown template field \"" + rawValue + "\"", &json);
  field = *decoded;
}

}  // namespace quorvel
