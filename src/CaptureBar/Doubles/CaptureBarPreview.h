#pragma once
// The capture bar model over in-memory capture services, for previews: screenshots taken in it go to a
// clipboard double and are written as real files into a scratch folder of this user's own, then dropped.
// Nothing in the running application builds it.
#include <filesystem>
#include <memory>
#include <optional>

#include "CaptureBar/Bar/CaptureBarModel.h"
#include "CaptureBar/Doubles/CollectingRecordingLauncher.h"
#include "CaptureBar/Doubles/FakeScreenPixelReader.h"
#include "CaptureBar/Doubles/FakeScreenRecordingPermission.h"
#include "CaptureBar/Doubles/FakeScreenshotCapturer.h"
#include "CaptureBar/Doubles/FakeWindowLister.h"
#include "CaptureBar/Doubles/FixedDisplayLister.h"
#include "CaptureBar/Doubles/InMemoryCaptureSettings.h"
#include "CaptureBar/Doubles/ManualCountdownClock.h"

namespace quorvel {

struct CaptureBarPreview {
  // Without `records` the bar offers no recording; the two errors are what the capturer and the window
  // lister fail with.
  CaptureBarPreview(Executor& main, DisplayLayout layout, CaptureOptions options, bool records,
                    std::optional<ScreenshotError> captureError = std::nullopt,
                    std::optional<WindowListingError> listingError = std::nullopt);

  // "capture-preview" in this user's temporary folder. The temporary folder shared by all users would let
  // another user make it first, or plant a link there; this one is made 0700 and checked to be a real
  // folder of this user's before every file is written into it, and nothing is written otherwise.
  static std::filesystem::path folder();

  std::shared_ptr<FakeScreenshotCapturer> capturer;
  std::shared_ptr<FakeWindowLister> windows;
  std::shared_ptr<FixedDisplayLister> displays;
  std::shared_ptr<InMemoryCaptureSettings> settings;
  std::shared_ptr<FakeScreenRecordingPermission> permission;
  std::shared_ptr<ManualCountdownClock> clock;
  std::shared_ptr<FakeScreenPixelReader> pixels;
  std::shared_ptr<CollectingRecordingLauncher> launcher;
  std::shared_ptr<CaptureBarModel> model;
};

}  // namespace quorvel
