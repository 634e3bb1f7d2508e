/*
 * Records every capture request and answers from a state behind one lock. A capture takes the lock
 * twice: first to record the request and, while captures are held, to park its continuation, then
 * to read the error or the shot. holdCaptures and releaseCaptures govern the first step, setShot
 * and setError what the second one finds.
 */
#include "CaptureBar/Doubles/FakeScreenshotCapturer.h"

#include <chrono>
#include <memory>
#include <utility>

#include "CaptureBar/Doubles/FakeShotPicture.h"

namespace quorvel {

FakeScreenshotCapturer::FakeScreenshotCapturer(CapturedShot shot, std::optional<ScreenshotError> error)
    : state_(State{std::move(shot), error, {}, false, {}}) {}

const std::vector<std::uint8_t>& FakeScreenshotCapturer::onePixelPNG() {
  static const std::vector<std::uint8_t> bytes{
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00,
      0x0C, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xFF, 0xFF, 0x3F, 0x00, 0x05, 0xFE, 0x02, 0xFE, 0x0D,
      0xEF, 0x46, 0xB8, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  return bytes;
}

const CapturedShot& FakeScreenshotCapturer::sampleShot() {
  static const CapturedShot shot{std::make_shared<FakeShotPicture>(1, 1, onePixelPNG(), 0, std::nullopt), 2,
                                 std::chrono::system_clock::time_point(std::chrono::seconds(1'791'000'000)),
                                 "Example Notes", "Shopping list"};
  return shot;
}

Task<Expected<CapturedShot, ScreenshotError>> FakeScreenshotCapturer::capture(ScreenshotRequest request) {
  co_await withContinuation([this, &request](Continuation<> proceed) {
    // The flag is read and the continuation parked under the same lock. Otherwise a release could
    // fall between the two and leave a capture parked after the list was emptied.
    const bool held = state_.withLock([&](State& state) {
      state.requests.push_back(request);
      if (state.holdsCaptures) state.held.push_back(proceed);
      return state.holdsCaptures;
    });
    // Resumed outside the lock, because the capture may go on at once and takes the same lock
    // again to read its answer.
    if (!held) proceed.resume();
  });
  // An error wins over the shot. The shot stays stored, so clearing the error brings it back for
  // later captures.
  co_return state_.withLock([](const State& state) -> Expected<CapturedShot, ScreenshotError> {
    if (state.error) return unexpected(*state.error);
    return state.shot;
  });
}

void FakeScreenshotCapturer::holdCaptures() {
  state_.withLock([](State& state) { state.holdsCaptures = true; });
}

void FakeScreenshotCapturer::releaseCaptures() {
  // The flag is cleared and the list taken out in one step, so a capture that arrives during the
  // loop below goes straight on. The resuming happens after the lock is let go, as each resumed
  // capture needs it.
  const std::vector<Continuation<>> waiting = state_.withLock([](State& state) {
    state.holdsCaptures = false;
    return std::exchange(state.held, {});
  });
  for (const Continuation<>& proceed : waiting) proceed.resume();
}

void FakeScreenshotCapturer::setShot(CapturedShot shot) {
  state_.withLock([&shot](State& state) { state.shot = std::move(shot); });
}

void FakeScreenshotCapturer::setError(std::optional<ScreenshotError> error) {
  state_.withLock([error](State& state) { state.error = error; });
}

std::vector<ScreenshotRequest> FakeScreenshotCapturer::requests() const {
  return state_.withLock([](const State& state) { return state.requests; });
}

bool FakeScreenshotCapturer::holdsCaptures() const {
  return state_.withLock([](const State& state) { return state.holdsCaptures; });
}

std::size_t FakeScreenshotCapturer::heldCaptureCount() const {
  return state_.withLock([](const State& state) { return state.held.size(); });
}

}  // namespace quorvel
