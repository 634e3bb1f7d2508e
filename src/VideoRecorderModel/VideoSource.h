#pragma once
// What a recording captures: one window, or a display or an area of one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "QuorvelCore/Text/Uuid.h"
#include "VideoRecorderModel/CaptureArea.h"
#include "VideoRecorderModel/OverlayTargets.h"
#include "VideoRecorderModel/VideoFormat.h"

namespace quorvel {

struct VideoSource {
  // The capture side finds the chosen content again by this.
  Uuid id;
  std::optional<std::string> appName;
  std::optional<std::string> bundleID;
  // Cleaned and shortened, for display.
  std::optional<std::string> windowTitle;
  double widthPoints = 0;
  double heightPoints = 0;
  double pixelScale = 1;
  std::optional<std::uint32_t> windowID;
  // The title exactly as the window reports it; never written to JSON.
  std::optional<std::string> matchTitle;
  // Present exactly for a display or an area of one.
  std::optional<VideoDisplayArea> display;

  // The owner of floating video windows, which are never recorded; and the browser whose windows are
  // looked up by name. The window chooser decides which windows carry them.
  static constexpr std::string_view pictureInPictureBundleID = "com.apple.PIPAgent";
  static constexpr std::string_view safariBundleID = "com.apple.Safari";

  // A display, or the part of `sourceRect` that lies on it; nothing when the display or the part left
  // is less than a point on a side, or a number is not finite. A scale that is not a positive finite
  // number becomes 1.
  static std::optional<VideoSource> fromOverlayDisplay(const OverlayDisplay& display,
                                                       const std::optional<CaptureRect>& sourceRect, double pixelScale,
                                                       const Uuid& id);
  // A window, its title and app name cleaned into one short line each and dropped when nothing visible
  // is in them; the content size when both sides are positive, else the frame's.
  static VideoSource fromOverlayWindow(const OverlayWindow& window, double contentWidthPoints,
                                       double contentHeightPoints, double pixelScale, const Uuid& id);

  bool isDisplay() const { return display.has_value(); }
  bool isPictureInPicture() const { return bundleID == pictureInPictureBundleID; }
  bool isSafariWindow() const { return bundleID == safariBundleID && windowID.has_value(); }
  const std::optional<std::string>& safariWindowName() const { return matchTitle ? matchTitle : windowTitle; }
  // The device pixels a capture reads for the size in points at a usable scale (1 unless positive and
  // finite): whole, so that the movie takes the size of what is read; a negative size counts as 0.
  double pixelWidth() const;
  double pixelHeight() const;
  // "App – Title" trimmed of white space, one of them when the other is missing, blank or equal to it.
  std::optional<std::string> displayName() const;
  PixelDimensions outputSize(const VideoFormat& format) const;

  bool operator==(const VideoSource&) const = default;
};

// The keys "id", "appName", "bundleID", "windowTitle", "widthPoints", "heightPoints", "pixelScale",
// "windowID", "display" in that order, absent optionals left out. Writing never throws (see
// CaptureArea.h): Json::dump refuses a number that is not finite. Reading ignores unknown keys, takes
// null for absent, and fails whole (nlohmann::json::exception) on anything else amiss.
void to_json(nlohmann::ordered_json& json, const VideoSource& source);
void from_json(const nlohmann::json& json, VideoSource& source);

}  // namespace quorvel
