/*
 * Simulates an encoding in three steps: wait, record the request, then fail or give the bytes. The
 * mutable records share one lock, while the constant members are read without it.
 */
#include "CaptureBar/Doubles/FakeShotPicture.h"

#include <unistd.h>

#include <chrono>
#include <thread>
#include <utility>

namespace quorvel {

FakeShotPicture::FakeShotPicture(std::int64_t pixelWidth, std::int64_t pixelHeight, std::vector<std::uint8_t> data,
                                 double encodingSeconds, std::optional<ScreenshotFormat> failingFormat)
    : pixelWidth_(pixelWidth),
      pixelHeight_(pixelHeight),
      data_(std::move(data)),
      encodingSeconds_(encodingSeconds),
      failingFormat_(failingFormat) {}

Expected<std::vector<std::uint8_t>, ScreenshotError> FakeShotPicture::encoded(ScreenshotFormat format) const {
  // Sleeps before taking the lock, so that slow encodings on several threads overlap and the
  // counters stay readable meanwhile.
  if (encodingSeconds_ > 0) std::this_thread::sleep_for(std::chrono::duration<double>(encodingSeconds_));
  {
    std::lock_guard guard(lock_);
    formats_.push_back(format);
    // The main thread is the one whose thread id is the process id.
    if (::gettid() == ::getpid()) ++mainThreadEncodings_;
  }
  // An empty `failingFormat_` equals no format, so then every encoding succeeds.
  if (format == failingFormat_) return unexpected(ScreenshotError::encodingFailed(format));
  return data_;
}

std::vector<ScreenshotFormat> FakeShotPicture::encodedFormats() const {
  std::lock_guard guard(lock_);
  return formats_;
}

int FakeShotPicture::encodingsOnMainThread() const {
  std::lock_guard guard(lock_);
  return mainThreadEncodings_;
}

}  // namespace quorvel
