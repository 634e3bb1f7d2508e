#pragma once
// Takes screenshots of a window, a display or an area of one display from the window lister's last
// listing, listing again only when the target is missing from it. A window comes from the pixels the
// server keeps for it off screen, so a covered or partly off-screen window is taken whole; display
// and area pictures leave the application's own panels out and keep its ordinary windows. Used on
// the main thread; a capture blocks it for the server's round trips and, where a compositing manager
// draws the screen, until it has drawn the places our hidden windows left.
#include <memory>

#include "CaptureBar/Shots/ScreenshotCapturing.h"
#include "ProductServices/X11/CompositorFrames.h"
#include "ProductServices/X11/DisplayComposer.h"
#include "ProductServices/X11/DrawablePixels.h"
#include "ProductServices/X11/LiveWindowLister.h"

namespace quorvel {

class LiveScreenshotCapturer final : public ScreenshotCapturing {
 public:
  // Asks the server to keep every top-level window's pixels from now on.
  explicit LiveScreenshotCapturer(std::shared_ptr<LiveWindowLister> lister);

  Task<Expected<CapturedShot, ScreenshotError>> capture(ScreenshotRequest request) override;
  // The same capture, done before returning. The picture is always a LiveShotPicture.
  Expected<CapturedShot, ScreenshotError> captureNow(const ScreenshotRequest& request);

 private:
  struct Pixels;

  Expected<Pixels, ScreenshotError> windowPixels(const ContentWindow& window, const ScreenshotRequest& request);
  Expected<Pixels, ScreenshotError> displayPixels(const MonitorLayout::Display& display, const PixelRect& area,
                                                  const ScreenshotRequest& request);
  ScreenshotError failure(std::uint8_t errorCode) const;
  void awaitCompositorFrame(const PixelRect& area);

  std::shared_ptr<LiveWindowLister> lister_;
  DrawablePixels reader_;
  DisplayComposer composer_;
  // Nothing when the display lacks what watching needs: captures then never wait.
  std::unique_ptr<CompositorFrames> frames_;
};

}  // namespace quorvel
