/*
 * Tells numeric template fields from text ones and converts fields to and from JSON by raw name.
 */
#include "Library/TemplateField.h"

#include <string>

#include "QuorvelCore/Json/RawValueJson.h"

namespace quorvel {

bool isNumeric(TemplateField field) {
  switch (field) {
    case TemplateField::track:
    case TemplateField::trackCount:
    case TemplateField::disc:
    case TemplateField::discCount:
    case TemplateField::year:
      return true;
    // A field not listed above counts as text, so the parser refuses a padding format on it.
    default:
      return false;
  }
}

void to_json(nlohmann::json& json, TemplateField field) { json = std::string(toString(field)); }

void from_json(const nlohmann::json& json, TemplateField& field) {
  field = RawValueJson::read(json, templateFieldRawValues, "template field");
}

}  // namespace quorvel
