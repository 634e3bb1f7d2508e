#pragma once
// What a capture delivers: pictures and blocks of sound, each readable only while the capture holds
// it, and the frame events that carry the pictures.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "VideoAnalysis/FrameStatus.h"
#include "VideoRecorderModel/CaptureTime.h"

namespace quorvel {

class CapturedPicture {
 public:
  virtual ~CapturedPicture() = default;

  virtual int width() const = 0;
  virtual int height() const = 0;
  // Calls `read` with the first pixel and the bytes per row while the pixels are locked for reading;
  // false, without calling it, when the picture is not 32-bit BGRA or its pixels cannot be reached.
  virtual bool withBGRA(const std::function<void(const std::uint8_t* pixels, std::size_t bytesPerRow)>& read) const = 0;
};

class CapturedAudio {
 public:
  virtual ~CapturedAudio() = default;

  // Of the block's first frame; invalid when unknown.
  virtual CaptureTime presentationTime() const = 0;
  virtual std::int64_t frameCount() const = 0;
  // 0 when the format is unknown.
  virtual int channelCount() const = 0;
  virtual double sampleRate() const = 0;
  // Calls `read` with the samples as 32-bit floats; false, without calling it, when the block cannot
  // offer them in that form.
  virtual bool withFloatSamples(const std::function<void(std::span<const float> samples)>& read) const = 0;
};

struct CapturedFrame {
  FrameStatus status = FrameStatus::unknown;
  // Only when the frame carries pixels.
  std::shared_ptr<const CapturedPicture> picture;
  // Invalid when the frame has no usable time.
  CaptureTime time;
  // Ticks of the capture's pace since the previous frame that got no frame of their own: frames lost.
  std::int64_t skippedTicks = 0;
};

}  // namespace quorvel
