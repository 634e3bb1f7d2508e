#pragma once
// The pictures of one recording, read from the X server on a thread of its own with a connection of
// its own, paced by a timer at the frame rate. A window is read from the pixels the server keeps for
// it off screen, so a covered window is recorded whole; a display from the screen, composed without
// our own panels while one of them shows. A frame whose source did not change since the last picture
// goes out as idle, an unmapped window's as suspended, both without pixels. At most six pictures are
// in the handler's hands at once; a tick that finds six still held is skipped. When the stream falls
// behind its timer (a slow read, a loaded machine, a resume from sleep) only the newest tick gets a
// frame: the ticks that got none, skipped ones included, are counted on the next frame delivered,
// never made up for with stale copies; at a stop, on a last frame without a picture for the newest.
//
// The handler gets its frames on its sample queue; an end of the stream's own (the window closed,
// the monitor unplugged, the server gone) is reported once, on the stream's thread, unless a stop
// came first.
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "ProductServices/ScreenCapture/ContentFilter.h"
#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/FileDescriptor.h"
#include "VideoRecorderModel/CaptureBackends.h"

namespace quorvel {
class CompositorFrames;
}

namespace quorvel {

class ScreenStream {
 public:
  static constexpr int framesInFlight = 6;

  struct Settings {
    // Of the pictures delivered. A source one pixel larger on a side loses that last column or row;
    // one of another size is scaled to fit, its aspect kept.
    int width = 0;
    int height = 0;
    int framesPerSecond = 30;
    bool showsCursor = false;
    // Only this part of a display, in points within it.
    std::optional<CaptureRect> area;
    // The property that marks our own panels: those that show while a display is recorded stay out too.
    std::string panelMarkerAtom;
    // What tells where a compositing manager still shows a panel of ours that went (it fades it out); none
    // without a manager to watch.
    std::shared_ptr<const CompositorFrames> compositor;
  };

  // Connects to the display (empty: $DISPLAY) and finds the target: sourceUnavailable when it is gone,
  // permissionDenied where the server shows only part of the desktop (XWayland).
  static Expected<std::unique_ptr<ScreenStream>, WindowCaptureError> open(
      const std::string& displayName, const ContentFilter& filter, const Settings& settings,
      std::shared_ptr<CaptureSampleHandling> handler);
  // Stops first.
  ~ScreenStream();
  ScreenStream(const ScreenStream&) = delete;
  ScreenStream& operator=(const ScreenStream&) = delete;

  // Paced by a timer at the frame rate, or by `pace` when given: a descriptor that turns readable when
  // ticks have passed and whose read gives their number as eight bytes, as a timer's does. The memory
  // the pictures are read into is made before it returns, so that the first tick gets its picture at once.
  void start(FileDescriptor pace = {});
  // From now on the stream's end is not reported; the thread ends and is joined.
  void stop();

 private:
  struct Source;

  explicit ScreenStream(std::unique_ptr<Source> source);
  void run(FileDescriptor pace);

  std::unique_ptr<Source> source_;
  FileDescriptor wakeUp_;
  std::atomic<bool> isStopping_ = false;
  std::thread thread_;
};

}  // namespace quorvel
