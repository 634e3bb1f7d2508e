#include "ProductServices/X11/LiveScreenshotCapturer.h"

#include <chrono>

#include "ProductServices/ProductServicesModule.h"
#include "ProductServices/Shots/LiveShotPicture.h"
#include "ProductServices/X11/CursorImage.h"
#include "ProductServices/X11/ScreenAccess.h"
#include "ProductServices/X11/WindowPixels.h"
#include "ProductServices/X11/Xcb.h"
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

ScreenshotError fromListing(const WindowListingError& error) {
  if (error.kind == WindowListingError::Kind::screenRecordingNotAllowed) {
    return ScreenshotError::screenRecordingNotAllowed();
  }
  return ScreenshotError::failed(error.code);
}

}  // namespace

struct LiveScreenshotCapturer::Pixels {
  PixelImage image;
  bool hasAlpha = false;
};

LiveScreenshotCapturer::LiveScreenshotCapturer(std::shared_ptr<LiveWindowLister> lister)
    : lister_(std::move(lister)), reader_(lister_->connection()), composer_(lister_->connection()) {
  lister_->connection()->keepWindowPixels();
  // Watching from the start, so that the first capture sees our panels hide, and the desktop is kept
  // before they hide it.
  frames_ = CompositorFrames::watch(*lister_->connection(), compositorFrameLimit);
}

Task<Expected<CapturedShot, ScreenshotError>> LiveScreenshotCapturer::capture(ScreenshotRequest request) {
  co_return captureNow(request);
}

ScreenshotError LiveScreenshotCapturer::failure(std::uint8_t errorCode) const {
  const X11Connection& connection = *lister_->connection();
  if (meansGone(errorCode) && !connection.hasFailed()) return ScreenshotError::targetUnavailable();
  const std::int64_t code = connection.hasFailed() ? ScreenAccess::connectionError(connection) : errorCode;
  QuorvelCore::logger(ProductServicesModule::logCategory)->error("the screenshot failed: code {}", code);
  return ScreenshotError::failed(code);
}

Expected<CapturedShot, ScreenshotError> LiveScreenshotCapturer::captureNow(const ScreenshotRequest& request) {
  if (!ScreenAccess::isAllowed(lister_->connection().get()))
    return unexpected(ScreenshotError::screenRecordingNotAllowed());
  if (!lister_->content()) {
    if (auto listed = lister_->listContent(); !listed) return unexpected(fromListing(listed.error()));
  }
  // Looks in the last listing, then once more in a new one.
  const auto find = [this](auto lookup) -> Expected<decltype(lookup()), ScreenshotError> {
    if (auto found = lookup()) return found;
    if (auto listed = lister_->listContent(); !listed) return unexpected(fromListing(listed.error()));
    return lookup();
  };

  std::optional<std::string> appName;
  std::optional<std::string> title;
  double scale = 1;
  Expected<Pixels, ScreenshotError> pixels = unexpected(ScreenshotError::targetUnavailable());
  if (const auto* target = std::get_if<WindowTarget>(&request.target)) {
    const auto window = find([&] { return lister_->window(target->window); });
    if (!window) return unexpected(window.error());
    if (!*window) return unexpected(ScreenshotError::targetUnavailable());
    const auto& found = **window;
    appName = found.appName;
    title = found.title;
    if (auto content = lister_->content(); content && !content->displays.empty()) {
      scale = content->displays.front().description.pixelScale;
    }
    pixels = windowPixels(found, request);
  } else {
    const DisplayID id = std::holds_alternative<DisplayTarget>(request.target)
                             ? std::get<DisplayTarget>(request.target).display
                             : std::get<AreaTarget>(request.target).display;
    const auto display = find([&] { return lister_->display(id); });
    if (!display) return unexpected(display.error());
    if (!*display) return unexpected(ScreenshotError::targetUnavailable());
    const auto& found = **display;
    scale = found.description.pixelScale;
    PixelRect area = found.pixels;
    if (const auto* areaTarget = std::get_if<AreaTarget>(&request.target)) {
      const auto rounded = MonitorLayout::areaPixels(found, areaTarget->rect);
      if (!rounded) return unexpected(ScreenshotError::emptyArea());
      area = *rounded;
    }
    pixels = displayPixels(found, area, request);
  }
  if (!pixels) return unexpected(pixels.error());
  return CapturedShot{std::make_shared<LiveShotPicture>(std::move(pixels->image), pixels->hasAlpha, scale), scale,
                      std::chrono::system_clock::now(), appName, title};
}

Expected<LiveScreenshotCapturer::Pixels, ScreenshotError> LiveScreenshotCapturer::windowPixels(
    const ContentWindow& window, const ScreenshotRequest& request) {
  const X11Connection& connection = *lister_->connection();
  auto read = WindowPixels::read(connection, reader_, window, request.includesWindowShadow);
  if (!read) return unexpected(failure(read.error()));
  if (request.showsCursor) {
    if (const auto cursor = CursorImage::current(connection)) cursor->drawOver(read->image, read->placed);
  }
  return Pixels{std::move(read->image), read->hasAlpha};
}

Expected<LiveScreenshotCapturer::Pixels, ScreenshotError> LiveScreenshotCapturer::displayPixels(
    const MonitorLayout::Display& display, const PixelRect& area, const ScreenshotRequest& request) {
  const auto filter = lister_->displayFilter(display);
  if (!filter) return unexpected(fromListing(filter.error()));
  const X11Connection& connection = *lister_->connection();
  awaitCompositorFrame(area);
  auto image = composer_.without(reader_, area, filter->excludedTopLevels);
  if (!image) return unexpected(failure(image.error()));
  if (request.showsCursor) {
    if (const auto cursor = CursorImage::current(connection)) cursor->drawOver(*image, area);
  }
  return Pixels{std::move(*image), false};
}

// Without a compositing manager the screen is right at once.
void LiveScreenshotCapturer::awaitCompositorFrame(const PixelRect& area) {
  if (!frames_) return;
  const auto began = std::chrono::steady_clock::now();
  const CompositorFrames::Wait wait = frames_->awaitRedrawn(area);
  if (wait == CompositorFrames::Wait::noManager) return;
  const std::chrono::duration<double, std::milli> waited = std::chrono::steady_clock::now() - began;
  const auto log = QuorvelCore::logger(ProductServicesModule::logCategory);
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
