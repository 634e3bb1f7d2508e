#pragma once
// What a capturer gives back: the picture, shared by every copy of the record, and what is known
// about where it came from.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CaptureBar/Shots/ShotPicture.h"

namespace quorvel {

struct CapturedShot {
  std::shared_ptr<const ShotPicture> picture;
  // Device pixels per point of the captured display.
  double pixelScale = 1;
  // Dates the file name and the saved shot.
  std::chrono::system_clock::time_point capturedAt;
  // Only for a window target: its application's name and its title.
  std::optional<std::string> sourceAppName;
  std::optional<std::string> windowTitle;

  // Asked of the picture at each read.
  std::int64_t pixelWidth() const { return picture->pixelWidth(); }
  std::int64_t pixelHeight() const { return picture->pixelHeight(); }
};

}  // namespace quorvel
