/*
 * Gives a screenshot format its file extension, its media type and its JSON text, the last through
 * the same raw value table that the settings use.
 */
#include "CaptureBar/Choices/ScreenshotFormat.h"

#include <string>

#include "QuorvelCore/Json/RawValueJson.h"

namespace quorvel {

std::string_view fileExtension(ScreenshotFormat format) {
  // Only jpeg differs from its raw text; png and heic serve as their own extensions.
  return format == ScreenshotFormat::jpeg ? "jpg" : toString(format);
}

std::string_view mimeType(ScreenshotFormat format) {
  switch (format) {
    case ScreenshotFormat::png:
      return "image/png";
    case ScreenshotFormat::heic:
      return "image/heic";
    case ScreenshotFormat::jpeg:
      return "image/jpeg";
  }
  return "image/png";
}

void to_json(nlohmann::json& json, ScreenshotFormat format) { json = std::string(toString(format)); }

void from_json(const nlohmann::json& json, ScreenshotFormat& format) {
  format = RawValueJson::read(json, screenshotFormatRawValues, "screenshot format");
}

}  // namespace quorvel
