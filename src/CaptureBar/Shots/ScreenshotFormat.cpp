/*
 * Maps a picture format to its name, file extension and MIME type, and to and from JSON. The names
 * in toString carry the rest: the text lookup compares against them, JSON stores them and the
 * extension mostly reuses them, so changing one there also changes which stored values can still
 * be read.
 */
#include "CaptureBar/Shots/ScreenshotFormat.h"

#include <nlohmann/json.hpp>

#include <string>

#include "QuorvelCore/Json.h"

namespace quorvel {

std::string_view toString(ScreenshotFormat format) {
  switch (format) {
    case ScreenshotFormat::png:
      return "png";
    case ScreenshotFormat::heic:
      return "heic";
    case ScreenshotFormat::jpeg:
      return "jpeg";
  }
  return "png";
}

std::optional<ScreenshotFormat> screenshotFormatFromString(std::string_view rawValue) {
  for (ScreenshotFormat format : allScreenshotFormats) {
    // The match is exact: "jpeg" is found, while "JPEG" and the extension "jpg" give none.
    if (toString(format) == rawValue) return format;
  }
  return std::nullopt;
}

std::string_view fileExtension(ScreenshotFormat format) {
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
  const auto rawValue = Json::readText(json);
  const auto decoded = rawValue ? screenshotFormatFromString(*rawValue) : std::nullopt;
  // An unknown name throws before the assignment, so `format` keeps its old value.
  if (!decoded) throw nlohmann::json::type_error::create(302, "not a screenshot format: " + json.dump(), &json);
  format = *decoded;
}

}  // namespace quorvel
