#pragma once
// A captured picture that knows its size in pixels and encodes itself into a file format. The same
// picture is read on the main thread (for the clipboard) and encoded on the shot queue, so an
// implementation must be safe to use from several threads at once; it should keep each format's bytes
// once made, and the same format must always give the same bytes.
#include <cstdint>
#include <vector>

#include "CaptureBar/Choices/ScreenshotFormat.h"
#include "CaptureBar/Shots/ScreenshotError.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class ShotPicture {
 public:
  virtual ~ShotPicture() = default;

  virtual std::int64_t pixelWidth() const = 0;
  virtual std::int64_t pixelHeight() const = 0;
  // The encoded file bytes; fails with ScreenshotError::encodingFailed naming the format.
  virtual Expected<std::vector<std::uint8_t>, ScreenshotError> encoded(ScreenshotFormat format) const = 0;
};

}  // namespace quorvel
