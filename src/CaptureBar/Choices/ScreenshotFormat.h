#pragma once
// The file format of screenshots. The raw texts are what the settings store keeps.
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "QuorvelCore/RawValueTable.h"

namespace quorvel {

enum class ScreenshotFormat { png, heic, jpeg };

inline constexpr auto screenshotFormatRawValues = rawValueTable<ScreenshotFormat>({
    {ScreenshotFormat::png, "png"},
    {ScreenshotFormat::heic, "heic"},
    {ScreenshotFormat::jpeg, "jpeg"},
});
inline constexpr auto allScreenshotFormats = screenshotFormatRawValues.values();

constexpr std::string_view toString(ScreenshotFormat format) { return screenshotFormatRawValues.raw(format); }
// Exact, case-sensitive match of a raw text: "jpg" and "PNG" give none.
constexpr std::optional<ScreenshotFormat> screenshotFormatFromString(std::string_view rawValue) {
  return screenshotFormatRawValues.value(rawValue);
}
// The extension of written files, without the point ("jpg" for jpeg).
std::string_view fileExtension(ScreenshotFormat format);
// The media type by which the clipboard and picture encoders name the format ("image/png").
std::string_view mimeType(ScreenshotFormat format);

// One JSON text, the raw value; reading any other text throws nlohmann::json::type_error.
void to_json(nlohmann::json& json, ScreenshotFormat format);
void from_json(const nlohmann::json& json, ScreenshotFormat& format);

}  // namespace quorvel
