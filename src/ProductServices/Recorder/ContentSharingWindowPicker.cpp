/*
 * Turns a choice of window or display into a VideoSource with a fresh identifier, and parks the
 * matching capture target in the registry under that identifier. Requests for the picker suspend
 * in a coroutine whose continuation sits in pending_; an outcome goes from heard, on the picker's
 * thread, through the main executor to answer, which resumes it. The other choices bypass
 * pending_: they list or look up what was named and finish in one pass. The order is the same on
 * each path: check first, park next, hand out the source last, so a failed choice leaves nothing
 * parked.
 */
#include "ProductServices/Recorder/ContentSharingWindowPicker.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include <fmt/format.h>
#include <spdlog/logger.h>

#include "ProductServices/ScreenCapture/ContentFilterRegistry.h"
#include "QuorvelCore/Product/ProductIdentity.h"
#include "VideoAnalysis/ProbeReport.h"
#include "VideoEngine/VideoLog.h"
#include "VideoRecorderModel/OwnWindows.h"

namespace quorvel {
namespace {

// These limits apply to the title and app name set in videoSource; the title kept for matching is
// not cut.
constexpr std::int64_t chooserTitleLength = 80;
constexpr std::int64_t chooserAppNameLength = 40;

// Floating video windows have no owner of their own here: browsers title them so.
bool chooserIsPictureInPicture(const std::optional<std::string>& title) {
  // A window without a title can never count as a floating video.
  if (!title) return false;
  std::string lowered = *title;
  // Lowers A to Z only, whatever the locale, so the bytes of other UTF-8 letters stay as they are.
  // "Picture-In-Picture" becomes "picture-in-picture" and matches; a title with anything before or
  // after those words does not, as the whole string is compared.
  std::ranges::transform(lowered, lowered.begin(),
                         [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
  return lowered == "picture-in-picture" || lowered == "picture in picture";
}

std::int64_t chooserArea(const PixelRect& frame) { return frame.width * frame.height; }

const char* chooserBool(bool value) { return value ? "true" : "false"; }

// The empty second part of the filter is the area to cut out: a window has none, while takeDisplay
// may pass one.
void chooserParkWindow(ContentFilterRegistry& registry, const ContentWindow& window, const Uuid& sourceID) {
  registry.park(ContentFilter{ContentFilter::Window{window.id, window.processID}, std::nullopt}, sourceID);
}

// One line for the log: what is recorded and how big, never a title.
std::string chooserWindowDescription(const ContentWindow& window, double pixelScale) {
  // Window frames are in device pixels, so they are divided here: 2560 × 1440 at a scale of 2 is
  // logged as 1280 × 720 points.
  return fmt::format("window; {:.0f} × {:.0f} points at {}×; windows 1",
                     static_cast<double>(window.frame.width) / pixelScale,
                     static_cast<double>(window.frame.height) / pixelScale, pixelScale);
}

// Unlike a window's frame, this one is logged undivided, since it is already in points.
std::string chooserDisplayDescription(const MonitorLayout::Display& display, std::size_t keptWindows) {
  return fmt::format("display; {:.0f} × {:.0f} points at {}×; windows {}", display.description.appKitFrame.width,
                     display.description.appKitFrame.height, display.description.pixelScale, keptWindows);
}

}  // namespace

// The object must be owned by a shared_ptr, because its methods call shared_from_this and
// weak_from_this, and `main` must outlive it, being kept by reference. A scale of zero, below zero
// or NaN becomes 1, since every size in points is a division by it.
ContentSharingWindowPicker::ContentSharingWindowPicker(Executor& main, std::shared_ptr<ContentFilterRegistry> registry,
                                                       std::shared_ptr<WindowPicking> picker, ListWindows listWindows,
                                                       double pixelScale, LookUpWindow lookUpWindow,
                                                       LookUpDisplay lookUpDisplay)
    : main_(main),
      registry_(std::move(registry)),
      picker_(std::move(picker)),
      listWindows_(std::move(listWindows)),
      pixelScale_(pixelScale > 0 ? pixelScale : 1),
      lookUpWindow_(std::move(lookUpWindow)),
      lookUpDisplay_(std::move(lookUpDisplay)) {}

// Runs at the start of each picker request, but the flag lets only the first one add the observer.
void ContentSharingWindowPicker::prepare() {
  if (isPrepared_) return;
  isPrepared_ = true;
  // Weak, because this object holds the picker: a strong pointer kept in the picker's observer
  // would close a cycle, and neither would be freed.
  const std::weak_ptr<ContentSharingWindowPicker> owner = weak_from_this();
  picker_->observe([owner](const WindowPickerOutcome& outcome) {
    if (const auto self = owner.lock()) self->heard(outcome);
  });
  videoLog()->info("the window picker is prepared: observer added, one window, {}'s windows excluded",
                   ProductIdentity::current().name);
}

// On the picker's thread: a choice is parked here at once, so that it is there however late the answer.
void ContentSharingWindowPicker::heard(const WindowPickerOutcome& outcome) {
  // Off the main executor, so pending_ and isActive_ must not be touched here; videoSource may be
  // called because it only reads the scale.
  std::optional<WindowChoice> choice;
  const char* reason = "";
  switch (outcome.kind) {
    case WindowPickerOutcome::Kind::cancelled:
      videoLog()->info("the picker reported a cancel");
      choice = WindowChoice::cancelled();
      reason = "picker cancelled";
      break;
    case WindowPickerOutcome::Kind::chosen: {
      if (!outcome.window) return;
      VideoSource source = videoSource(*outcome.window);
      // Parked before the answer is queued, and before the source is moved into the choice, as its
      // identifier is the key.
      chooserParkWindow(*registry_, *outcome.window, source.id);
      videoLog()->info("the picker reported a window ({})", chooserWindowDescription(*outcome.window, pixelScale_));
      choice = WindowChoice::chosen(std::move(source));
      reason = "picker chose";
      break;
    }
    case WindowPickerOutcome::Kind::failed:
      videoLog()->info("the picker failed to start: {}", outcome.detail);
      choice = WindowChoice::failed(outcome.detail);
      reason = "picker failed";
      break;
  }
  const std::weak_ptr<ContentSharingWindowPicker> owner = weak_from_this();
  // `reason` may be carried as a bare pointer because it points to a string literal. If the
  // chooser is gone by the time this runs, the answer is dropped.
  main_.enqueue([owner, choice = std::move(*choice), reason]() mutable {
    if (const auto self = owner.lock()) self->answer(std::move(choice), reason);
  });
}

// The one place where a waiting picker request is resumed, whether by an outcome or by a newer
// request that replaces it.
void ContentSharingWindowPicker::answer(WindowChoice choice, const char* reason) {
  if (!pending_) {
    videoLog()->info("the window picker reported {} while no request was pending: nothing to answer", reason);
    return;
  }
  // Taken out and cleared before resuming: chooseWindow tests pending_ once it goes on, and would
  // mistake its own leftover continuation for a newer request.
  const Continuation<WindowChoice> waiting = std::move(*pending_);
  pending_.reset();
  switch (choice.kind) {
    case WindowChoice::Kind::chosen:
      videoLog()->info("a window was chosen ({})", reason);
      break;
    case WindowChoice::Kind::failed:
      videoLog()->info("the window picker failed ({}): {}", reason, choice.detail);
      break;
    case WindowChoice::Kind::cancelled:
      videoLog()->info("choosing a window was cancelled ({})", reason);
      break;
    // The callers here pass only chosen, failed or cancelled; this case and the two after it
    // complete the switch.
    case WindowChoice::Kind::noPictureInPicture:
      videoLog()->info("the window picker reported no Picture in Picture window ({})", reason);
      break;
    case WindowChoice::Kind::windowGone:
      videoLog()->info("the window picker reported a window that is gone ({})", reason);
      break;
    case WindowChoice::Kind::displayGone:
      videoLog()->info("the window picker reported a display that is gone ({})", reason);
      break;
  }
  // Kept last, since the resumed request may go on at once and change the state used above.
  waiting.resume(std::move(choice));
}

Task<WindowChoice> ContentSharingWindowPicker::chooseWindow() {
  // Held in the coroutine's frame, so that the chooser outlives the wait even if the caller lets
  // go of it.
  const auto self = shared_from_this();
  const bool earlierPending = pending_.has_value();
  // The earlier request must be answered before its continuation is overwritten below, or it would
  // never be resumed.
  if (earlierPending) answer(WindowChoice::cancelled(), "a new request");
  // One count for all kinds of request; the number serves only to tell them apart in the log.
  const std::int64_t request = ++requests_;
  prepare();
  const bool wasActive = isActive_;
  isActive_ = true;
  videoLog()->info(
      "presenting the window picker (request {}; active before {}, now true; an earlier request was pending: {})",
      request, chooserBool(wasActive), chooserBool(earlierPending));
  // The continuation is stored before the picker is presented, so that even an immediate outcome
  // finds someone to answer.
  auto wait = [this](Continuation<WindowChoice> resume) {
    pending_ = std::move(resume);
    picker_->present();
  };
  WindowChoice choice = co_await withContinuation<WindowChoice>(wait);
  // The picker is closed only when nobody else waits for it. Say request 1 waits and request 2
  // arrives: 1 is answered as cancelled, 2 stores its continuation, and 1, going on after that,
  // finds pending_ filled and leaves the picker to 2.
  if (!pending_) {
    isActive_ = false;
    picker_->cancel();
    videoLog()->info("the window picker is at rest after request {}", request);
  } else {
    videoLog()->info("request {} ended while a newer one is pending; the picker stays active", request);
  }
  co_return choice;
}

Task<WindowChoice> ContentSharingWindowPicker::choosePictureInPicture() {
  const auto self = shared_from_this();
  const std::int64_t request = ++requests_;
  videoLog()->info("looking for a Picture in Picture window (request {})", request);
  // A listing that fails is reported with its reason, apart from one that succeeds but holds no
  // such window.
  auto listed = listWindows_();
  if (!listed) {
    videoLog()->info("the on-screen windows could not be read (request {}): {}", request, listed.error());
    co_return WindowChoice::failed(listed.error());
  }
  // Points into `listed`, which must stay unchanged until the source is made.
  const ContentWindow* largest = nullptr;
  std::int64_t candidates = 0;
  for (const ContentWindow& window : *listed) {
    if (!window.isOnScreen || window.frame.isEmpty() || !chooserIsPictureInPicture(window.title)) continue;
    ++candidates;
    // Strictly larger, so the first of equals stays: of two windows of 320 × 180, both 57600, the
    // one listed first, nearer the front, wins.
    if (largest == nullptr || chooserArea(window.frame) > chooserArea(largest->frame)) largest = &window;
  }
  if (largest == nullptr) {
    videoLog()->info("no Picture in Picture window is on screen (request {})", request);
    co_return WindowChoice::noPictureInPicture();
  }
  VideoSource source = videoSource(*largest);
  chooserParkWindow(*registry_, *largest, source.id);
  videoLog()->info("a Picture in Picture window was found (request {}; {} on screen; {})", request, candidates,
                   chooserWindowDescription(*largest, pixelScale_));
  co_return WindowChoice::chosen(std::move(source));
}

Task<WindowChoice> ContentSharingWindowPicker::chooseWindowWithID(std::uint32_t windowID) {
  const auto self = shared_from_this();
  const std::int64_t request = ++requests_;
  // Calling an empty std::function would throw, so a missing lookup becomes an ordinary failed
  // choice.
  if (!lookUpWindow_) {
    videoLog()->error("a window was asked for by its number, and no window lookup was given (request {})", request);
    co_return WindowChoice::failed("No window lookup is set up.");
  }
  const std::optional<ContentWindow> found = co_await lookUpWindow_(windowID);
  // A window with another number counts as gone too, so that nothing but the window asked for gets
  // parked.
  if (!found || found->id.rawValue != windowID) {
    videoLog()->info("the window the overlay named is gone (request {})", request);
    co_return WindowChoice::windowGone();
  }
  co_return takeWindow(*found, request);
}

Task<WindowChoice> ContentSharingWindowPicker::chooseDisplay(std::uint32_t displayID,
                                                             std::optional<CaptureRect> sourceRect) {
  const auto self = shared_from_this();
  const std::int64_t request = ++requests_;
  if (!lookUpDisplay_) {
    videoLog()->error("a display was asked for by its number, and no display lookup was given (request {})", request);
    co_return WindowChoice::failed("No display lookup is set up.");
  }
  const std::optional<DisplayListing> found = co_await lookUpDisplay_(displayID);
  // As with windows, a listing for a different display is treated as no listing.
  if (!found || found->display.description.id.rawValue != displayID) {
    videoLog()->info("the display the overlay named is gone (request {})", request);
    co_return WindowChoice::displayGone();
  }
  // This process's own identifier decides whose windows takeDisplay sorts out.
  co_return takeDisplay(*found, sourceRect, static_cast<std::int32_t>(getpid()), request);
}

WindowChoice ContentSharingWindowPicker::chooseWindow(const ContentWindow& window) {
  return takeWindow(window, ++requests_);
}

WindowChoice ContentSharingWindowPicker::chooseDisplay(const DisplayListing& listing,
                                                       const std::optional<CaptureRect>& sourceRect,
                                                       std::int32_t ownProcessID) {
  return takeDisplay(listing, sourceRect, ownProcessID, ++requests_);
}

WindowChoice ContentSharingWindowPicker::takeWindow(const ContentWindow& window, std::int64_t request) {
  // A frame without area leaves nothing to record, and is answered like a window that has closed.
  if (window.frame.isEmpty()) {
    videoLog()->info("the window from the overlay has no size (request {})", request);
    return WindowChoice::windowGone();
  }
  const double width = static_cast<double>(window.frame.width) / pixelScale_;
  const double height = static_cast<double>(window.frame.height) / pixelScale_;
  // The overlay's types count in points, hence the converted size: a frame 1920 pixels wide at a
  // scale of 2 gives 960.
  const OverlayWindow overlay{window.id.rawValue, window.title, window.appName, std::nullopt, width, height};
  VideoSource source = VideoSource::fromOverlayWindow(overlay, width, height, pixelScale_, Uuid::random());
  chooserParkWindow(*registry_, window, source.id);
  videoLog()->info("a window from the overlay was taken (request {}; {})", request,
                   chooserWindowDescription(window, pixelScale_));
  return WindowChoice::chosen(std::move(source));
}

WindowChoice ContentSharingWindowPicker::takeDisplay(const DisplayListing& listing,
                                                     const std::optional<CaptureRect>& sourceRect,
                                                     std::int32_t ownProcessID, std::int64_t request) {
  std::vector<std::int32_t> applications;
  for (const LiveContentLookup::Application& application : listing.applications) {
    applications.push_back(application.processID);
  }
  // Checked before anything else: when the own application is not found in the listing, the choice
  // is refused rather than risk recording its windows.
  if (!OwnWindows::excluded(applications, ownProcessID)) {
    videoLog()->error("the product's own app is not among the listed apps: the display is not recorded (request {})",
                      request);
    return WindowChoice::failed("The app's own windows could not be kept out of the recording.");
  }
  // Both lists run parallel to listing.windows, one entry per window, so that the positions in
  // `kept` point back into it. Skipping a window here would shift them all.
  std::vector<std::optional<std::int32_t>> owners;
  std::vector<int> layers;
  for (const ContentWindow& window : listing.windows) {
    // A negative process identifier stands for an unknown owner and is passed on as none.
    owners.push_back(window.processID >= 0 ? std::optional(window.processID) : std::nullopt);
    layers.push_back(static_cast<int>(window.layer));
  }
  const std::vector<std::size_t> kept = OwnWindows::kept(owners, layers, ownProcessID);
  const MonitorLayout::Display& display = listing.display;
  std::optional<VideoSource> source = VideoSource::fromOverlayDisplay(
      OverlayDisplay{display.description.id.rawValue, display.description.appKitFrame.width,
                     display.description.appKitFrame.height},
      sourceRect, display.description.pixelScale, Uuid::random());
  // Still ahead of the parking, so an empty area leaves the registry untouched.
  if (!source) {
    videoLog()->info("the area from the overlay is empty (request {})", request);
    return WindowChoice::failed("The area to record is empty.");
  }
  // Our windows off the ordinary layer and our panels stay out of the picture; the ordinary ones stay in.
  ContentFilter::Display filter{DisplayFilter{display, {}}, {}};
  // Sorts only the own windows. With own process 500, an ordinary window of 500 found in `kept`
  // goes to keptWindows, a panel goes to the excluded ones even if `kept` names it, and a window
  // of process 700 that is no panel goes to neither.
  for (std::size_t index = 0; index < listing.windows.size(); ++index) {
    const ContentWindow& window = listing.windows[index];
    const bool isOwn = window.isPanel || window.processID == ownProcessID;
    if (!isOwn) continue;
    if (!window.isPanel && std::ranges::find(kept, index) != kept.end()) {
      filter.keptWindows.push_back(window.id);
    } else {
      // Exclusion goes by the top-level window, while keeping goes by the window's own identifier.
      filter.filter.excludedTopLevels.push_back(window.topLevel);
    }
  }
  // Counted now, because the filter is moved away in the next statement.
  const std::size_t keptCount = filter.keptWindows.size();
  // The area is taken from the finished source, not from the argument, so that the target and the
  // source agree; without one the whole display is captured.
  registry_->park(ContentFilter{std::move(filter), source->display ? source->display->sourceRect : std::nullopt},
                  source->id);
  videoLog()->info("a display from the overlay was taken (request {}; {}; part: {}; own windows kept: {})", request,
                   chooserDisplayDescription(display, keptCount), chooserBool(sourceRect.has_value()), keptCount);
  return WindowChoice::chosen(std::move(*source));
}

// Called on the picker's thread as well as on the main executor, so it must go on changing no
// member.
VideoSource ContentSharingWindowPicker::videoSource(const ContentWindow& window) const {
  VideoSource source;
  // New on every call: picking the same window twice gives two sources, each with a parked target
  // of its own.
  source.id = Uuid::random();
  source.widthPoints = static_cast<double>(window.frame.width) / pixelScale_;
  source.heightPoints = static_cast<double>(window.frame.height) / pixelScale_;
  source.pixelScale = pixelScale_;
  if (window.title) source.windowTitle = ProbeReport::sanitisedTitle(*window.title, chooserTitleLength);
  // The title unaltered, since a cleaned or shortened one might no longer equal the window's real
  // title.
  source.matchTitle = window.title;
  if (window.appName) source.appName = ProbeReport::sanitisedTitle(*window.appName, chooserAppNameLength);
  source.windowID = window.id.rawValue;
  return source;
}

}  // namespace quorvel
