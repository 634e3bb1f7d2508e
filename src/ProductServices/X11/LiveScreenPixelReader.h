#pragma once
// The magnifier's pixels: one still of each display, taken through the screenshot capturer when the
// capture bar appears (so without the application's panels and without the pointer), and read on
// every pointer move without capturing again. Used on the main thread, as the capturer is.
#include <memory>
#include <unordered_map>

#include "CaptureBar/Geometry/ScreenPixelReading.h"
#include "ProductServices/Shots/LiveShotPicture.h"
#include "ProductServices/X11/LiveScreenshotCapturer.h"

namespace quorvel {

class LiveScreenPixelReader final : public ScreenPixelReading {
 public:
  explicit LiveScreenPixelReader(std::shared_ptr<LiveScreenshotCapturer> capturer) : capturer_(std::move(capturer)) {}

  // A display whose capture fails keeps no new still; stills of displays not listed stay.
  Task<void> freeze(std::vector<DisplayDescription> displays) override;
  std::optional<MagnifiedPixels> pixels(const Magnifier& magnifier) override;
  void discard() override { stills_.clear(); }

 private:
  struct Still {
    std::shared_ptr<const LiveShotPicture> picture;
    DisplayDescription display;
  };

  std::shared_ptr<LiveScreenshotCapturer> capturer_;
  std::unordered_map<DisplayID, Still> stills_;
};

}  // namespace quorvel
