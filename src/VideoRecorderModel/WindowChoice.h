#pragma once
// The window chooser's answer: a source to record, or why there is none.
#include <optional>
#include <string>
#include <utility>

#include "VideoRecorderModel/VideoSource.h"

namespace quorvel {

struct WindowChoice {
  enum class Kind {
    chosen,
    failed,
    cancelled,           // the person cancelled the choice
    noPictureInPicture,  // no floating video window is on screen
    windowGone,
    displayGone,
  };
  Kind kind = Kind::cancelled;
  // For chosen.
  std::optional<VideoSource> source;
  // For failed: why choosing failed.
  std::string detail;

  static WindowChoice chosen(VideoSource source) { return {Kind::chosen, std::move(source), {}}; }
  static WindowChoice failed(std::string detail) { return {Kind::failed, std::nullopt, std::move(detail)}; }
  static WindowChoice cancelled() { return {Kind::cancelled, std::nullopt, {}}; }
  static WindowChoice noPictureInPicture() { return {Kind::noPictureInPicture, std::nullopt, {}}; }
  static WindowChoice windowGone() { return {Kind::windowGone, std::nullopt, {}}; }
  static WindowChoice displayGone() { return {Kind::displayGone, std::nullopt, {}}; }

  bool operator==(const WindowChoice&) const = default;
};

}  // namespace quorvel
