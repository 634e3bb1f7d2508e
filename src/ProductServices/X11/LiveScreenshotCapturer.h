#pragma once
// Takes screenshots of a window, a display or an area of one display from the window lister's last
// listing, listing again only when the target is missing from it. A window comes from the pixels the
// server keeps for it off screen, so a covered or partly off-screen window is taken whole; display
// and area pictures leave the application's own panels out and keep its ordinary windows, composing
// what the panels hide from the pixels kept of the windows beneath. The server keeps them only while
// the caller holds the connection's leaseWindowPixels(), taken before its panels show. Used on
// one thread (the main thread in the application), as the lister is. Where a compositing manager draws
// the screen, a display or area capture first waits until it has drawn the places our hidden windows
// left; that wait runs on a thread of the capturer's own, so the caller's thread keeps running, and the
// listing and the reads (quick round trips) run on the caller's executor. The capturer must outlive the
// captures it runs.
#include <memory>
#include <vector>

#include "CaptureBar/Shots/ScreenshotCapturing.h"
#include "ProductServices/X11/CompositorFrames.h"
#include "ProductServices/X11/DisplayComposer.h"
#include "ProductServices/X11/DrawablePixels.h"
#include "ProductServices/X11/LiveWindowLister.h"

namespace quorvel {

class SerialExecutor;

class LiveScreenshotCapturer final : public ScreenshotCapturing {
 public:
  explicit LiveScreenshotCapturer(std::shared_ptr<LiveWindowLister> lister);
  ~LiveScreenshotCapturer() override;

  Task<Expected<CapturedShot, ScreenshotError>> capture(ScreenshotRequest request) override;
  // Several captures after one wait for the compositing manager over all their places, answered in the
  // requests' order, each as capture() answers it.
  Task<std::vector<Expected<CapturedShot, ScreenshotError>>> captureEach(std::vector<ScreenshotRequest> requests);
  // The same capture, done before returning, of the screen as it shows now: where a compositing manager
  // has not yet drawn the places our panels left, the picture still holds them. The picture is always a
  // LiveShotPicture.
  Expected<CapturedShot, ScreenshotError> captureNow(const ScreenshotRequest& request);
  // Its watcher of the compositing manager, for what else reads the screen; nothing where it has none.
  std::shared_ptr<const CompositorFrames> compositorFrames() const { return frames_; }

 private:
  struct Target;
  struct Pixels;

  Expected<Target, ScreenshotError> find(const ScreenshotRequest& request);
  Expected<CapturedShot, ScreenshotError> take(const Target& target, const ScreenshotRequest& request);
  Expected<Pixels, ScreenshotError> windowPixels(const ContentWindow& window, const ScreenshotRequest& request);
  Expected<Pixels, ScreenshotError> displayPixels(const MonitorLayout::Display& display, const PixelRect& area,
                                                  const ScreenshotRequest& request);
  ScreenshotError failure(std::uint8_t errorCode) const;
  Task<void> awaitCompositorFrame(PixelRect area);

  std::shared_ptr<LiveWindowLister> lister_;
  DrawablePixels reader_;
  DisplayComposer composer_;
  // Nothing when the display lacks what watching needs: captures then never wait.
  std::shared_ptr<CompositorFrames> frames_;
  // Where captures wait for the manager, one wait at a time. After the frames, so that a wait still
  // running ends before they go.
  std::unique_ptr<SerialExecutor> waiting_;
};

}  // namespace quorvel
