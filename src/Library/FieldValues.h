#pragma once
// What each placeholder of one render reads: the track's metadata and the recording's context.
#include <optional>
#include <string>

#include "Library/TemplateContext.h"
#include "Library/TemplateField.h"
#include "MediaModel/TrackMetadata.h"

namespace quorvel {

struct FieldValues {
  const TrackMetadata& metadata;
  const TemplateContext& context;

  // The field's text, or none when the field has no value; numbers are padded with zeros to
  // `padWidth` digits when one is given, and never shortened.
  std::optional<std::string> value(TemplateField field, std::optional<int> padWidth) const;
  // What a field without a value and without a fallback renders.
  std::string defaultValue(TemplateField field) const;
};

}  // namespace quorvel
