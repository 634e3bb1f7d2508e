/*
 * Records what a capture delivers under one mutex and wakes a waiting test after each delivery.
 * The capture callbacks add to the public fields, count themselves as late once markStopped has
 * run, and signal the condition variable. waitUntil sleeps on that variable until the caller's
 * predicate holds or the patience runs out.
 */
#include "ScreenCapture/StreamFrames.h"

#include <gtest/gtest.h>

#include "Support/Patience.h"
#include "VideoCapture/SampleBufferAudio.h"

namespace quorvel::testing {

void StreamFrames::captureDidOutputFrame(const CapturedFrame& frame) {
  {
    const std::lock_guard guard(lock_);
    statuses.push_back(frame.status);
    skippedTicks += frame.skippedTicks;
    // A frame without a picture leaves the previous one in place, so lastPicture may be older than
    // the last status.
    if (frame.picture) lastPicture = frame.picture;
    if (stopped_) ++late;
  }
  changed_.notify_all();
}

void StreamFrames::captureDidOutputAudio(const CapturedAudio& audio) {
  {
    const std::lock_guard guard(lock_);
    const auto* block = dynamic_cast<const SampleBufferAudio*>(&audio);
    // Blocks of another type or channel count add no samples, yet they still wake the waiter and
    // can count as late.
    if (block != nullptr && block->channelCount() == 2) {
      const auto samples = block->sampleBuffer()->floatSamples();
      stereo.insert(stereo.end(), samples.begin(), samples.end());
    }
    if (stopped_) ++late;
  }
  changed_.notify_all();
}

void StreamFrames::captureDidOutputMicrophone(const CapturedAudio& audio) {
  {
    const std::lock_guard guard(lock_);
    const auto* block = dynamic_cast<const SampleBufferAudio*>(&audio);
    if (block != nullptr && block->channelCount() == 1) {
      const auto samples = block->sampleBuffer()->floatSamples();
      microphone.insert(microphone.end(), samples.begin(), samples.end());
    }
    if (stopped_) ++late;
  }
  changed_.notify_all();
}

void StreamFrames::captureDidStop(const CaptureStopReason& reason) {
  {
    const std::lock_guard guard(lock_);
    stops.push_back(reason);
    if (stopped_) ++late;
  }
  changed_.notify_all();
}

bool StreamFrames::waitUntil(const std::function<bool()>& done) {
  std::unique_lock guard(lock_);
  // `done` runs with lock_ held, so it may read the fields but must not call markStopped, which
  // would lock the same mutex again.
  const bool came = changed_.wait_for(guard, patience, done);
  if (!came) ADD_FAILURE() << "what the capture was to deliver never came: it hung";
  return came;
}

void StreamFrames::markStopped() {
  const std::lock_guard guard(lock_);
  stopped_ = true;
}

std::uint32_t colourAt(const CapturedPicture& picture, int x, int y) {
  std::uint32_t colour = 0xDEADBEEF;
  picture.withBGRA([&](const std::uint8_t* pixels, std::size_t bytesPerRow) {
    // Rows lie bytesPerRow apart, which may be more than four bytes per pixel. Bytes 10 20 30 FF
    // (hex) give 0x302010.
    const std::uint8_t* pixel = pixels + static_cast<std::size_t>(y) * bytesPerRow + static_cast<std::size_t>(x) * 4;
    colour = (std::uint32_t{pixel[2]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[0];
  });
  return colour;
}

}  // namespace quorvel::testing
