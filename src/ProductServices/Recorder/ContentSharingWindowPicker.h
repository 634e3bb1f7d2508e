#pragma once
// The live window chooser: a window the person picks in the window picker, the floating video window on
// screen, or the window, display or area that the capture overlay named. Every choice becomes a source
// with a fresh identifier, under which the capture target it names is parked in the shared registry for
// the screen stream to take when the recording starts; every failure parks nothing.
//
// Confined to the main executor, as its lookups are. Several requests may be in progress at once, but
// only one waits for the picker: a newer one cancels it. Outcomes of the picker come on its own thread;
// they park at once there and are answered on the main executor, where one that finds no request waiting
// is logged and dropped.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProductServices/Recorder/WindowPicking.h"
#include "ProductServices/X11/LiveContentLookup.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Expected.h"
#include "VideoRecorderModel/VideoRecordingEngineProtocol.h"

namespace quorvel {

class ContentFilterRegistry;

class ContentSharingWindowPicker final : public WindowChoosing,
                                         public std::enable_shared_from_this<ContentSharingWindowPicker> {
 public:
  using DisplayListing = LiveContentLookup::DisplayListing;
  using LookUpWindow = std::function<Task<std::optional<ContentWindow>>(std::uint32_t windowID)>;
  using LookUpDisplay = std::function<Task<std::optional<DisplayListing>>(std::uint32_t displayID)>;
  // The windows of a listing made now, front to back; the reason when the screen could not be listed.
  using ListWindows = std::function<Expected<std::vector<ContentWindow>, std::string>()>;

  // `pixelScale`: device pixels per point of the X screen. Empty lookups make the overlay's choices fail.
  ContentSharingWindowPicker(Executor& main, std::shared_ptr<ContentFilterRegistry> registry,
                             std::shared_ptr<WindowPicking> picker, ListWindows listWindows, double pixelScale,
                             LookUpWindow lookUpWindow, LookUpDisplay lookUpDisplay);

  Task<WindowChoice> chooseWindow() override;
  // A viewable window titled "Picture-in-Picture" or "Picture in picture", in any case; of several, the
  // largest, the frontmost of equal ones.
  Task<WindowChoice> choosePictureInPicture() override;
  Task<WindowChoice> chooseWindowWithID(std::uint32_t windowID) override;
  Task<WindowChoice> chooseDisplay(std::uint32_t displayID, std::optional<CaptureRect> sourceRect) override;

  // The last steps of the overlay's choices, on what a lookup found; each counts as a request of its own.
  WindowChoice chooseWindow(const ContentWindow& window);
  // The display without the application of `ownProcessID`, except its ordinary windows; refused when
  // that application is not among the listing's.
  WindowChoice chooseDisplay(const DisplayListing& listing, const std::optional<CaptureRect>& sourceRect,
                             std::int32_t ownProcessID);

  // The source a picked window describes: its size from the frame, its title and owner's name cleaned.
  VideoSource videoSource(const ContentWindow& window) const;

 private:
  void prepare();
  void answer(WindowChoice choice, const char* reason);
  void heard(const WindowPickerOutcome& outcome);
  WindowChoice takeWindow(const ContentWindow& window, std::int64_t request);
  WindowChoice takeDisplay(const DisplayListing& listing, const std::optional<CaptureRect>& sourceRect,
                           std::int32_t ownProcessID, std::int64_t request);

  Executor& main_;
  std::shared_ptr<ContentFilterRegistry> registry_;
  std::shared_ptr<WindowPicking> picker_;
  ListWindows listWindows_;
  double pixelScale_;
  LookUpWindow lookUpWindow_;
  LookUpDisplay lookUpDisplay_;
  std::optional<Continuation<WindowChoice>> pending_;
  bool isPrepared_ = false;
  bool isActive_ = false;
  std::int64_t requests_ = 0;
};

}  // namespace quorvel
