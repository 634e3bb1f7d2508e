#pragma once
// One frame captured for a series of screenshots.
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "CaptureBar/Choices/ScreenshotFormat.h"
#include "CaptureBar/Shots/ScreenshotError.h"
#include "QuorvelCore/Expected.h"
#include "Understanding/Pictures/FrameSignature.h"

namespace quorvel {

class SeriesFrame {
 public:
  virtual ~SeriesFrame() = default;

  virtual std::int64_t pixelWidth() const = 0;
  virtual std::int64_t pixelHeight() const = 0;
  // The picture file is named after it.
  virtual std::chrono::system_clock::time_point capturedAt() const = 0;
  // The block signature with FrameSignature::blockSize; none when the pixels cannot be read.
  virtual std::optional<FrameSignature> signature() const = 0;
  // The picture file's bytes. Blocks the calling thread, so the series encodes off the main executor.
  virtual Expected<std::vector<std::uint8_t>, ScreenshotError> encoded(ScreenshotFormat format) const = 0;
};

}  // namespace quorvel
