/*
 * Each capture runs in two steps: find() turns a request into a target from the lister's listing,
 * and take() reads that target's pixels and wraps them in a shot. Between the two, the
 * asynchronous captures wait for the compositing manager, while captureNow() goes straight on.
 * Window targets are read through WindowPixels, display and area targets through the composer, and
 * X errors from both become screenshot errors in failure().
 */
#include "ProductServices/X11/LiveScreenshotCapturer.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <variant>

#include "ProductServices/ProductServicesModule.h"
#include "ProductServices/Shots/LiveShotPicture.h"
#include "ProductServices/X11/CursorImage.h"
#include "ProductServices/X11/RectangleCuts.h"
#include "ProductServices/X11/ScreenAccess.h"
#include "ProductServices/X11/WindowPixels.h"
#include "ProductServices/X11/Xcb.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

// The errors of a window that went away or was unmapped since the listing.
bool meansGone(std::uint8_t errorCode) {
  return errorCode == XCB_WINDOW || errorCode == XCB_DRAWABLE || errorCode == XCB_MATCH;
}

// A compositing manager takes a window off the screen within a frame or two, or fades it out over a third
// of a second or so; one that is not done with the places our panels left after this long is held up or
// keeps drawing there (something moves beneath), and the screen is read as it is.
constexpr std::chrono::milliseconds compositorFrameLimit{1000};

// Keeps a refusal to read the screen apart from other listing failures, whose code is passed on
// unchanged.
ScreenshotError fromListing(const WindowListingError& error) {
  if (error.kind == WindowListingError::Kind::screenRecordingNotAllowed) {
    return ScreenshotError::screenRecordingNotAllowed();
  }
  return ScreenshotError::failed(error.code);
}

// The smallest rectangle that holds both.
}  // namespace

// What find() settled on, held by value, so a new listing made while a capture waits cannot change
// it or leave it dangling.
struct LiveScreenshotCapturer::Target {
  // A display's root pixels, all of them or an area's.
  struct Area {
    MonitorLayout::Display display;
    PixelRect pixels;
  };
  std::variant<ContentWindow, Area> what;
  // Pixels per point, passed on to the shot and its picture.
  double scale = 1;
};

struct LiveScreenshotCapturer::Pixels {
  PixelImage image;
  bool hasAlpha = false;
};

// The parameter has been moved from by the time the reader and the composer are built, so they
// take the connection from the member, which is declared before them and so is set first.
LiveScreenshotCapturer::LiveScreenshotCapturer(std::shared_ptr<LiveWindowLister> lister)
    : lister_(std::move(lister)), reader_(lister_->connection()), composer_(lister_->connection()) {
  // Watching from the start, so that the first capture sees our panels hide, and the desktop is kept
  // before they hide it.
  frames_ = CompositorFrames::watch(*lister_->connection(), compositorFrameLimit);
  // The thread is needed only for waiting, so without a watcher none is made.
  if (frames_) waiting_ = std::make_unique<SerialExecutor>("shot.compositor");
}

// Defined here because the header only declares SerialExecutor, and destroying the unique_ptr
// needs the whole type.
LiveScreenshotCapturer::~LiveScreenshotCapturer() = default;

Task<Expected<CapturedShot, ScreenshotError>> LiveScreenshotCapturer::capture(ScreenshotRequest request) {
  // One request gives exactly one shot, so front() below has an element.
  std::vector<ScreenshotRequest> one{std::move(request)};
  std::vector<Expected<CapturedShot, ScreenshotError>> shots = co_await captureEach(std::move(one));
  co_return std::move(shots.front());
}

Task<std::vector<Expected<CapturedShot, ScreenshotError>>> LiveScreenshotCapturer::captureEach(
    std::vector<ScreenshotRequest> requests) {
  // Every target is found before the wait, so that a single wait can cover all the places.
  // Failures are kept in their slots, so targets, requests and answers share one index.
  std::vector<Expected<Target, ScreenshotError>> targets;
  targets.reserve(requests.size());
  std::optional<PixelRect> places;
  for (const ScreenshotRequest& request : requests) {
    auto target = find(request);
    if (target) {
      if (const auto* area = std::get_if<Target::Area>(&target->what)) {
        // Only displays and areas add to the places; window targets do not cause a wait. A display
        // of 1920x1080 at 0,0 and one of 1280x1024 at 1920,0 give one box of 3200x1080.
        places = places ? RectangleCuts::boundingBox(*places, area->pixels) : area->pixels;
      }
    }
    targets.push_back(std::move(target));
  }
  // With no display or area found there is nothing to wait for, and the reads start at once.
  if (places) co_await awaitCompositorFrame(*places);
  std::vector<Expected<CapturedShot, ScreenshotError>> shots;
  shots.reserve(requests.size());
  for (std::size_t index = 0; index < requests.size(); ++index) {
    if (targets[index]) {
      shots.push_back(take(*targets[index], requests[index]));
    } else {
      shots.push_back(unexpected(targets[index].error()));
    }
  }
  co_return shots;
}

// Shares find() and take() with the asynchronous path, so only the wait differs.
Expected<CapturedShot, ScreenshotError> LiveScreenshotCapturer::captureNow(const ScreenshotRequest& request) {
  const auto target = find(request);
  if (!target) return unexpected(target.error());
  return take(*target, request);
}

ScreenshotError LiveScreenshotCapturer::failure(std::uint8_t errorCode) const {
  const X11Connection& connection = *lister_->connection();
  // A vanished target is an ordinary outcome and is not logged, but only while the connection
  // works. On a live connection BadWindow gives targetUnavailable, whereas BadAccess, code 10, is
  // logged and gives failed(10).
  if (meansGone(errorCode) && !connection.hasFailed()) return ScreenshotError::targetUnavailable();
  // Once the connection has failed, its own error is reported in place of the request's.
  const std::int64_t code = connection.hasFailed() ? ScreenAccess::connectionError(connection) : errorCode;
  QuorvelCore::logger(ProductServicesModule::logCategory)->error("the screenshot failed: code {}", code);
  return ScreenshotError::failed(code);
}

Expected<LiveScreenshotCapturer::Target, ScreenshotError> LiveScreenshotCapturer::find(
    const ScreenshotRequest& request) {
  if (!ScreenAccess::isAllowed(lister_->connection().get()))
    return unexpected(ScreenshotError::screenRecordingNotAllowed());
  // The very first capture may come before any listing, and the lookups below would then find
  // nothing.
  if (!lister_->content()) {
    if (auto listed = lister_->listContent(); !listed) return unexpected(fromListing(listed.error()));
  }
  // Looks in the last listing, then once more in a new one.
  const auto lookUp = [this](auto lookup) -> Expected<decltype(lookup()), ScreenshotError> {
    // The result has two layers: the outer one is an error when listing again failed, and the
    // inner one is empty when the target is missing from the new listing too. Callers therefore
    // check both.
    if (auto found = lookup()) return found;
    if (auto listed = lister_->listContent(); !listed) return unexpected(fromListing(listed.error()));
    return lookup();
  };

  if (const auto* target = std::get_if<WindowTarget>(&request.target)) {
    const auto window = lookUp([&] { return lister_->window(target->window); });
    if (!window) return unexpected(window.error());
    if (!*window) return unexpected(ScreenshotError::targetUnavailable());
    // A window carries no scale of its own, so it takes that of the first listed display, or 1
    // when no display is listed.
    double scale = 1;
    if (auto content = lister_->content(); content && !content->displays.empty()) {
      scale = content->displays.front().description.pixelScale;
    }
    return Target{**window, scale};
  }
  // Window targets have returned above, so what is not a display here is an area, and std::get
  // would throw for anything else.
  const DisplayID id = std::holds_alternative<DisplayTarget>(request.target)
                           ? std::get<DisplayTarget>(request.target).display
                           : std::get<AreaTarget>(request.target).display;
  const auto display = lookUp([&] { return lister_->display(id); });
  if (!display) return unexpected(display.error());
  if (!*display) return unexpected(ScreenshotError::targetUnavailable());
  const auto& found = **display;
  // A display target keeps the display's full pixels; an area target narrows them, and one that
  // yields no pixels ends as emptyArea.
  PixelRect area = found.pixels;
  if (const auto* areaTarget = std::get_if<AreaTarget>(&request.target)) {
    const auto rounded = MonitorLayout::areaPixels(found, areaTarget->rect);
    if (!rounded) return unexpected(ScreenshotError::emptyArea());
    area = *rounded;
  }
  return Target{Target::Area{found, area}, found.description.pixelScale};
}

Expected<CapturedShot, ScreenshotError> LiveScreenshotCapturer::take(const Target& target,
                                                                     const ScreenshotRequest& request) {
  std::optional<std::string> appName;
  std::optional<std::string> title;
  // Both branches below replace this first value. Only a window sets the application name and
  // title, so display and area shots leave them empty.
  Expected<Pixels, ScreenshotError> pixels = unexpected(ScreenshotError::targetUnavailable());
  if (const auto* window = std::get_if<ContentWindow>(&target.what)) {
    appName = window->appName;
    title = window->title;
    pixels = windowPixels(*window, request);
  } else {
    const auto& area = std::get<Target::Area>(target.what);
    pixels = displayPixels(area.display, area.pixels, request);
  }
  if (!pixels) return unexpected(pixels.error());
  return CapturedShot{std::make_shared<LiveShotPicture>(std::move(pixels->image), pixels->hasAlpha, target.scale),
                      target.scale, std::chrono::system_clock::now(), appName, title};
}

Expected<LiveScreenshotCapturer::Pixels, ScreenshotError> LiveScreenshotCapturer::windowPixels(
    const ContentWindow& window, const ScreenshotRequest& request) {
  const X11Connection& connection = *lister_->connection();
  auto read = WindowPixels::read(connection, reader_, window, request.includesWindowShadow);
  if (!read) return unexpected(failure(read.error()));
  if (request.showsCursor) {
    // The pointer is drawn relative to where the picture lies on the screen. When no cursor image
    // can be had, the picture is returned without it rather than failing.
    if (const auto cursor = CursorImage::current(connection)) cursor->drawOver(read->image, read->placed);
  }
  return Pixels{std::move(read->image), read->hasAlpha};
}

Expected<LiveScreenshotCapturer::Pixels, ScreenshotError> LiveScreenshotCapturer::displayPixels(
    const MonitorLayout::Display& display, const PixelRect& area, const ScreenshotRequest& request) {
  // The filter may list the windows again, but the area to read stays the one find() worked out.
  const auto filter = lister_->displayFilter(display);
  if (!filter) return unexpected(fromListing(filter.error()));
  const X11Connection& connection = *lister_->connection();
  // The filter's top-level windows are the ones left out of the picture.
  auto image = composer_.without(reader_, area, filter->excludedTopLevels);
  if (!image) return unexpected(failure(image.error()));
  if (request.showsCursor) {
    if (const auto cursor = CursorImage::current(connection)) cursor->drawOver(*image, area);
  }
  // A picture of the screen is marked as having no alpha, unlike a window's, where the read
  // decides.
  return Pixels{std::move(*image), false};
}

// Without a compositing manager the screen is right at once.
Task<void> LiveScreenshotCapturer::awaitCompositorFrame(PixelRect area) {
  if (!frames_) co_return;
  const auto began = std::chrono::steady_clock::now();
  // The area is copied because the wait runs on another thread. The plain pointer stays valid
  // because the executor is destroyed before the frames.
  auto redrawn = [frames = frames_.get(), area] { return frames->awaitRedrawn(area); };
  const CompositorFrames::Wait wait = co_await runOn(*waiting_, std::move(redrawn));
  if (wait == CompositorFrames::Wait::noManager) co_return;
  const std::chrono::duration<double, std::milli> waited = std::chrono::steady_clock::now() - began;
  const auto log = QuorvelCore::logger(ProductServicesModule::logCategory);
  // Running into the limit is only logged. The function returns nothing, so the capture goes on
  // and reads the screen in either case.
  if (wait == CompositorFrames::Wait::drawn) {
    log->info("the screen read waited {:.1f} ms for the compositing manager", waited.count());
  } else {
    log->warn(
        "the screen read waited {:.1f} ms for the compositing manager, its limit: the manager was not done "
        "drawing where windows left",
        waited.count());
  }
}

}  // namespace quorvel
