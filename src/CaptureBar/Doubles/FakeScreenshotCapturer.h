#pragma once
// Screenshots in memory: every capture is recorded and answers the shot or the error it was given.
// Captures can be held back until the test releases them; a held capture reads its answer only when it
// goes on, so a change made meanwhile applies to it. Safe to call from any thread, one call at a time;
// a held capture lets other calls run while it waits.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "CaptureBar/Shots/ScreenshotCapturing.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/Locked.h"

namespace quorvel {

class FakeScreenshotCapturer final : public ScreenshotCapturing {
 public:
  FakeScreenshotCapturer(CapturedShot shot, std::optional<ScreenshotError> error);

  // A 1 × 1 white picture as a PNG file of 69 bytes (8-bit RGB).
  static const std::vector<std::uint8_t>& onePixelPNG();
  // The one-pixel picture at scale 2, taken on 3 October 2026 at 04:00:00 UTC from "Example Notes",
  // window "Shopping list".
  static const CapturedShot& sampleShot();

  Task<Expected<CapturedShot, ScreenshotError>> capture(ScreenshotRequest request) override;

  // From now on every capture waits.
  void holdCaptures();
  // Lets the waiting captures go on, in the order they came, and stops holding.
  void releaseCaptures();
  void setShot(CapturedShot shot);
  void setError(std::optional<ScreenshotError> error);

  std::vector<ScreenshotRequest> requests() const;
  bool holdsCaptures() const;
  std::size_t heldCaptureCount() const;

 private:
  struct State {
    CapturedShot shot;
    std::optional<ScreenshotError> error;
    std::vector<ScreenshotRequest> requests;
    bool holdsCaptures = false;
    std::vector<Continuation<>> held;
  };
  Locked<State> state_;
};

}  // namespace quorvel
