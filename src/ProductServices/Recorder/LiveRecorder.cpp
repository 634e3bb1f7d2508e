/*
 * Answers which window or display an identifier names. A question enters through a closure that
 * holds the recorder weakly, passes to `findWindow` or `findDisplay`, and goes on to the
 * replaceable lookup when one is set, else to the fresh content lookup. `useListing` installs
 * lookups that search the shared window listing first and list again when it is stale or lacks the
 * target.
 */
#include "ProductServices/Recorder/LiveRecorder.h"

#include <unistd.h>

#include <utility>

#include "ProductServices/Recorder/RecordingLookup.h"
#include "ProductServices/X11/LiveWindowLister.h"
#include "QuorvelCore/Desktop/PanelMarker.h"

namespace quorvel {
namespace {

// Coroutines of their own, so that a frame never refers to a lookup's closure, which may be replaced
// while it waits.
Task<std::optional<ContentWindow>> recorderListedWindow(std::shared_ptr<LiveWindowLister> lister,
                                                        std::uint32_t windowID) {
  // Both closures refer to this frame, which holds because `find` calls them before it returns and
  // keeps neither. A listing 1.5 seconds old is searched as it is; one 3 seconds old is made again
  // first.
  const std::function<std::optional<ContentWindow>()> inListing = [&] { return lister->window(WindowID{windowID}); };
  const std::function<bool()> listAgain = [&] { return lister->listContent().has_value(); };
  // Unlike a display, a window still missing after the new listing has no further fallback.
  co_return RecordingLookup::find(lister->listedAt(), ContinuousClock::now(), inListing, listAgain);
}

// A display of the listing comes with our application and every window of ours, so that the chooser
// can leave our panels and floating windows out and keep our ordinary ones. The fresh content lookup
// answers when the listing cannot.
Task<std::optional<LiveContentLookup::DisplayListing>> recorderListedDisplay(
    std::shared_ptr<LiveWindowLister> lister, LiveContentLookup::Application own,
    std::shared_ptr<const LiveContentLookup> fallback, std::uint32_t displayID) {
  const std::function<std::optional<LiveContentLookup::DisplayListing>()> inListing =
      [&]() -> std::optional<LiveContentLookup::DisplayListing> {
    auto display = lister->display(DisplayID{displayID});
    if (!display) return std::nullopt;
    LiveContentLookup::DisplayListing listing{std::move(*display), {own}, {}};
    // Reads the same listing in which the display was just found. A panel is taken whatever its
    // process, and a window of our process whether it is a panel or not.
    for (const ContentWindow& window : lister->content()->windows) {
      if (window.isPanel || window.processID == own.processID) listing.windows.push_back(window);
    }
    return listing;
  };
  const std::function<bool()> listAgain = [&] { return lister->listContent().has_value(); };
  auto found = RecordingLookup::find(lister->listedAt(), ContinuousClock::now(), inListing, listAgain);
  if (found) co_return std::move(found);
  co_return fallback->display(DisplayID{displayID});
}

Task<std::optional<ContentWindow>> recorderWindowOf(std::weak_ptr<LiveRecorder> recorder, std::uint32_t windowID) {
  // The strong hold stays in the frame across the wait, so the recorder cannot go away before its
  // answer comes.
  const auto self = recorder.lock();
  if (!self) co_return std::nullopt;
  co_return co_await self->findWindow(windowID);
}

Task<std::optional<LiveContentLookup::DisplayListing>> recorderDisplayOf(std::weak_ptr<LiveRecorder> recorder,
                                                                         std::uint32_t displayID) {
  const auto self = recorder.lock();
  if (!self) co_return std::nullopt;
  co_return co_await self->findDisplay(displayID);
}

}  // namespace

LiveRecorder::LiveRecorder(Services services)
    : identity_(services.identity),
      ownProcessID_(static_cast<std::int32_t>(getpid())),
      windows_(services.windows),
      contentLookup_(std::make_shared<LiveContentLookup>(services.connection, services.displays,
                                                         PanelMarker::atomName(services.identity))) {}

// The closures copy the shared pointers and our application's description instead of referring to
// the recorder, so they form no ownership cycle with it.
void LiveRecorder::useListing() {
  const std::shared_ptr<LiveWindowLister> lister = windows_;
  const LiveContentLookup::Application own{ownProcessID_, identity_.name};
  const std::shared_ptr<const LiveContentLookup> fallback = contentLookup_;
  lookUpWindow = [lister](std::uint32_t windowID) { return recorderListedWindow(lister, windowID); };
  lookUpDisplay = [lister, own, fallback](std::uint32_t displayID) {
    return recorderListedDisplay(lister, own, fallback, displayID);
  };
}

// An empty function given here brings back the fresh content lookup for that kind of question.
void LiveRecorder::useLookups(LookUpWindow window, LookUpDisplay display) {
  lookUpWindow = std::move(window);
  lookUpDisplay = std::move(display);
}

Task<std::optional<ContentWindow>> LiveRecorder::findWindow(std::uint32_t windowID) {
  if (lookUpWindow) co_return co_await lookUpWindow(windowID);
  co_return contentLookup_->window(WindowID{windowID});
}

Task<std::optional<LiveContentLookup::DisplayListing>> LiveRecorder::findDisplay(std::uint32_t displayID) {
  if (lookUpDisplay) co_return co_await lookUpDisplay(displayID);
  co_return contentLookup_->display(DisplayID{displayID});
}

// Call it only once a shared pointer owns the recorder: before that `weak_from_this` is empty, and
// the lookup made from it would find nothing for good.
LiveRecorder::LookUpWindow LiveRecorder::chooserWindowLookup() {
  return [recorder = weak_from_this()](std::uint32_t windowID) { return recorderWindowOf(recorder, windowID); };
}

LiveRecorder::LookUpDisplay LiveRecorder::chooserDisplayLookup() {
  return [recorder = weak_from_this()](std::uint32_t displayID) { return recorderDisplayOf(recorder, displayID); };
}

}  // namespace quorvel
