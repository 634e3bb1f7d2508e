/*
 * Builds a VideoSource from what the overlay picked, works out its pixel size and its name, and
 * carries it to and from JSON. Both factories replace an unusable scale, but the fields are public
 * and from_json checks no ranges here, so pixelWidth and pixelHeight guard the scale and the size
 * again. outputSize rests on those two. displayName trims again for the same reason. Neither
 * factory sets matchTitle, so whoever needs it fills it in afterwards.
 */
#include "VideoRecorderModel/VideoSource.h"

#include <unicode/uchar.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "QuorvelCore/DevicePixels.h"
#include "QuorvelCore/Json/JsonFields.h"
#include "QuorvelCore/Text/UnicodeText.h"
#include "VideoAnalysis/ProbeReport.h"
#include "VideoRecorderModel/RecorderJson.h"

namespace quorvel {
namespace {

constexpr std::int64_t appNameLength = 40;
constexpr std::int64_t windowTitleLength = 80;

double usableScale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1; }

bool isVisible(char32_t scalar) {
  // Tested before the ICU lookup, so text with malformed parts counts as visible and is kept.
  if (scalar == UnicodeText::malformed) return true;
  switch (u_charType(static_cast<UChar32>(scalar))) {
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
      return false;
    default:
      return true;
  }
}

// Empty text and text of only spaces, controls or format characters, such as a lone U+200B, give
// nothing. One visible scalar is enough to send the whole text, not just the part from there on,
// to the sanitiser.
std::optional<std::string> cleaned(const std::optional<std::string>& text, std::int64_t maximumLength) {
  if (!text) return std::nullopt;
  for (const UnicodeText::Scalar& scalar : UnicodeText::scalars(*text)) {
    if (isVisible(scalar.value)) return ProbeReport::sanitisedTitle(*text, maximumLength);
  }
  return std::nullopt;
}

std::optional<std::string> trimmedName(const std::optional<std::string>& name) {
  if (!name) return std::nullopt;
  const std::string_view trimmed = UnicodeText::trimmed(*name, UnicodeText::isWhiteSpace);
  if (trimmed.empty()) return std::nullopt;
  // The view points into the caller's string, so the result takes its own copy.
  return std::string(trimmed);
}

}  // namespace

std::optional<VideoSource> VideoSource::fromOverlayDisplay(const OverlayDisplay& display,
                                                           const std::optional<CaptureRect>& sourceRect,
                                                           double pixelScale, const Uuid& id) {
  const auto usableSide = [](double side) { return std::isfinite(side) && side >= 1; };
  if (!usableSide(display.widthPoints) || !usableSide(display.heightPoints)) return std::nullopt;
  VideoSource source;
  source.id = id;
  source.widthPoints = display.widthPoints;
  source.heightPoints = display.heightPoints;
  source.pixelScale = usableScale(pixelScale);
  source.display = VideoDisplayArea{display.displayID, std::nullopt};
  if (sourceRect) {
    const CaptureRect& rect = *sourceRect;
    // This must come before the clipping: NaN > 0 is false, so a NaN origin would quietly become 0
    // there.
    if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.width) || !std::isfinite(rect.height)) {
      return std::nullopt;
    }
    const double x = rect.x > 0 ? rect.x : 0;
    const double y = rect.y > 0 ? rect.y : 0;
    // The far edge is taken from the unclipped origin, so what lies off the display is cut away,
    // not shifted in. With x -10 and width 100 on a display 1440 wide, x becomes 0 and the width
    // min(1440, 90) - 0 = 90.
    const double width = std::min(display.widthPoints, rect.x + rect.width) - x;
    const double height = std::min(display.heightPoints, rect.y + rect.height) - y;
    // A rectangle wholly outside ends up negative: x 1500 on a display 1440 wide gives 1440 - 1500
    // = -60.
    if (!(width >= 1) || !(height >= 1)) return std::nullopt;
    source.widthPoints = width;
    source.heightPoints = height;
    source.display->sourceRect = CaptureRect{x, y, width, height};
  }
  return source;
}

VideoSource VideoSource::fromOverlayWindow(const OverlayWindow& window, double contentWidthPoints,
                                           double contentHeightPoints, double pixelScale, const Uuid& id) {
  VideoSource source;
  source.id = id;
  source.appName = cleaned(window.appName, appNameLength);
  source.windowTitle = cleaned(window.title, windowTitleLength);
  if (window.bundleID && !window.bundleID->empty()) source.bundleID = window.bundleID;
  // Both sides come from the same measurement, never one from each: content of 800 by 0 with a
  // frame of 820 by 640 gives 820 by 640.
  const bool contentKnown = contentWidthPoints > 0 && contentHeightPoints > 0;
  source.widthPoints = contentKnown ? contentWidthPoints : window.widthPoints;
  source.heightPoints = contentKnown ? contentHeightPoints : window.heightPoints;
  source.pixelScale = usableScale(pixelScale);
  source.windowID = window.windowID;
  return source;
}

double VideoSource::pixelWidth() const {
  return devicePixels(widthPoints > 0 ? widthPoints : 0, usableScale(pixelScale));
}

double VideoSource::pixelHeight() const {
  return devicePixels(heightPoints > 0 ? heightPoints : 0, usableScale(pixelScale));
}

std::optional<std::string> VideoSource::displayName() const {
  const std::optional<std::string> app = trimmedName(appName);
  const std::optional<std::string> title = trimmedName(windowTitle);
  if (!app) return title;
  // Compared in normal form C, so an "é" written as one scalar equals one written as "e" and a
  // combining accent.
  if (!title || UnicodeText::normalizedC(*app) == UnicodeText::normalizedC(*title)) return app;
  return *app + " \u2013 " + *title;
}

PixelDimensions VideoSource::outputSize(const VideoFormat& format) const {
  // Qualified because the member of the same name would hide the free function.
  return quorvel::outputSize(format.resolution, pixelWidth(), pixelHeight());
}

void to_json(nlohmann::ordered_json& json, const VideoSource& source) {
  // Drops whatever the value held before. An ordered_json keeps insertion order, so the order of
  // the lines below is the order of the keys.
  json = nlohmann::ordered_json::object();
  json["id"] = source.id.text();
  if (source.appName) json["appName"] = *source.appName;
  if (source.bundleID) json["bundleID"] = *source.bundleID;
  if (source.windowTitle) json["windowTitle"] = *source.windowTitle;
  json["widthPoints"] = source.widthPoints;
  json["heightPoints"] = source.heightPoints;
  json["pixelScale"] = source.pixelScale;
  if (source.windowID) json["windowID"] = *source.windowID;
  if (source.display) json["display"] = *source.display;
}

void from_json(const nlohmann::json& json, VideoSource& source) {
  JsonFields::requireObject(json, "A video source");
  // Read into a local and moved over at the end, so a field that throws leaves the caller's source
  // as it was.
  VideoSource read;
  read.id = RecorderJson::uuid(json, "id");
  read.appName = JsonFields::optionalText(json, "appName");
  read.bundleID = JsonFields::optionalText(json, "bundleID");
  read.windowTitle = JsonFields::optionalText(json, "windowTitle");
  read.widthPoints = JsonFields::number(json, "widthPoints");
  read.heightPoints = JsonFields::number(json, "heightPoints");
  read.pixelScale = JsonFields::number(json, "pixelScale");
  read.windowID = RecorderJson::optionalUInt32(json, "windowID");
  if (const nlohmann::json* display = JsonFields::optionalMember(json, "display")) {
    read.display = display->get<VideoDisplayArea>();
  }
  source = std::move(read);
}

}  // namespace quorvel
