#include "ProductServices/ScreenCapture/ScreenStream.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <array>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "ProductServices/ScreenCapture/BeneathPanels.h"
#include "ProductServices/ScreenCapture/FrameFitting.h"
#include "ProductServices/ScreenCapture/OwnPanels.h"
#include "ProductServices/ScreenCapture/PlatformError.h"
#include "ProductServices/X11/CursorImage.h"
#include "ProductServices/X11/CompositorFrames.h"
#include "ProductServices/X11/DisplayComposer.h"
#include "ProductServices/X11/DrawablePixels.h"
#include "ProductServices/X11/LiveDisplayLister.h"
#include "ProductServices/X11/WindowPixels.h"
#include "ProductServices/X11/Xcb.h"
#include "QuorvelCore/Concurrency/Clocks.h"
#include "VideoCapture/HostNanoseconds.h"
#include "VideoCapture/PixelBufferPicture.h"

namespace quorvel {
namespace {

// A picture in the handler's hands, counted until the last reference to it goes. Its memory goes back
// to the reader before the count falls: a tick that found the count fallen and no segment free would
// make a new segment, whose first read costs many ticks.
struct StreamHeldPicture {
  PixelImage image;
  std::shared_ptr<std::atomic<int>> held;

  ~StreamHeldPicture() {
    image = PixelImage{};
    held->fetch_sub(1);
  }
};

// Draws the pointer into a picture just read, in place: only the few rows under it are copied out
// and back, since the picture's memory is a shared segment that a whole copy would have to fault in
// anew for every frame. Nobody else holds the picture yet.
void streamDrawPointer(const CursorImage& cursor, PixelImage& picture, const PixelRect& shown) {
  const std::int64_t left = std::max(cursor.placement.x, shown.x);
  const std::int64_t top = std::max(cursor.placement.y, shown.y);
  const std::int64_t right = std::min(cursor.placement.maxX(), shown.x + picture.width);
  const std::int64_t bottom = std::min(cursor.placement.maxY(), shown.y + picture.height);
  if (right <= left || bottom <= top) return;
  const PixelRect under{left, top, right - left, bottom - top};
  auto* pixels = const_cast<std::uint8_t*>(picture.bgra.bytes().data());
  const auto rowBytes = static_cast<std::size_t>(under.width * 4);
  std::vector<std::uint8_t> copied(rowBytes * static_cast<std::size_t>(under.height));
  const auto at = [&](std::int64_t row) {
    return pixels + (under.y - shown.y + row) * picture.bytesPerRow + (under.x - shown.x) * 4;
  };
  for (std::int64_t row = 0; row < under.height; ++row) {
    std::memcpy(copied.data() + static_cast<std::size_t>(row) * rowBytes, at(row), rowBytes);
  }
  PixelImage small{under.width, under.height, under.width * 4, PixelBytes(std::move(copied))};
  cursor.drawOver(small, under);
  for (std::int64_t row = 0; row < under.height; ++row) {
    std::memcpy(at(row), small.bgra.bytes().data() + static_cast<std::size_t>(row) * rowBytes, rowBytes);
  }
}

std::optional<std::uint32_t> streamTopLevel(xcb_connection_t* xcb, std::uint32_t window, std::uint8_t& errorCode) {
  std::uint32_t current = window;
  for (;;) {
    const auto tree = Xcb::answer<xcb_query_tree_reply_t>(xcb, xcb_query_tree(xcb, current), xcb_query_tree_reply);
    if (!tree.reply) {
      errorCode = tree.errorCode;
      return std::nullopt;
    }
    if (tree.reply->parent == tree.reply->root || tree.reply->parent == XCB_NONE) return current;
    current = tree.reply->parent;
  }
}

// Reads of a display's picture in one tick, when our panels keep changing their places while it is read.
constexpr int readsPerTick = 3;

FileDescriptor pacedByTimer(int framesPerSecond) {
  FileDescriptor timer(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK));
  const long interval = nanosecondsPerSecond / framesPerSecond;
  const itimerspec pace{{0, interval}, {0, 1}};
  timerfd_settime(timer.get(), 0, &pace, nullptr);
  return timer;
}

}  // namespace

struct ScreenStream::Source {
  std::shared_ptr<X11Connection> connection;
  std::shared_ptr<CaptureSampleHandling> handler;
  Settings settings;
  ContentFilter filter;
  DrawablePixels reader;
  DisplayComposer composer;
  FrameFitting fitting;
  std::shared_ptr<std::atomic<int>> held = std::make_shared<std::atomic<int>>(0);
  // Damage reports, when the server offers them: without, every tick reads a picture.
  std::uint8_t damageEvent = 0;
  bool hasDamage = false;
  std::uint32_t damage = XCB_NONE;
  bool changed = true;
  bool delivered = false;
  std::optional<PixelRect> lastCursor;
  std::int64_t ticks = 0;
  // Since the last frame delivered.
  std::int64_t skippedTicks = 0;

  // A window's.
  std::uint32_t topLevel = XCB_NONE;
  std::uint32_t pixmap = XCB_NONE;
  bool mapped = false;
  bool needsPixmap = true;
  // The part of the top-level read, in its own pixels, and where the top-level lies on the root.
  PixelRect readArea;
  std::int64_t originX = 0;
  std::int64_t originY = 0;
  std::int64_t topLevelWidth = 0;
  std::int64_t topLevelHeight = 0;

  // A display's, in root pixels.
  std::optional<MonitorLayout::Display> display;
  PixelRect area;
  std::optional<OwnPanels> panels;
  // When the server offers damage reports.
  std::optional<BeneathPanels> beneath;

  Source(std::shared_ptr<X11Connection> opened, std::shared_ptr<CaptureSampleHandling> receiver, const Settings& asked,
         ContentFilter chosen)
      : connection(std::move(opened)),
        handler(std::move(receiver)),
        settings(asked),
        filter(std::move(chosen)),
        reader(connection, framesInFlight + 1),
        composer(connection),
        fitting(asked.width, asked.height) {}

  ~Source() {
    xcb_connection_t* xcb = connection->xcb();
    if (pixmap != XCB_NONE) xcb_free_pixmap(xcb, pixmap);
    if (damage != XCB_NONE) xcb_damage_destroy(xcb, damage);
    xcb_flush(xcb);
  }

  const ContentFilter::Window* window() const { return std::get_if<ContentFilter::Window>(&filter.content); }

  void startDamage(std::uint32_t drawable) {
    if (!hasDamage) return;
    xcb_connection_t* xcb = connection->xcb();
    if (damage != XCB_NONE) xcb_damage_destroy(xcb, damage);
    damage = xcb_generate_id(xcb);
    xcb_damage_create(xcb, damage, drawable, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    changed = true;
  }

  // Watches the window and the top-level that holds it; fails with the X error when either is gone.
  Expected<void, std::uint8_t> follow() {
    xcb_connection_t* xcb = connection->xcb();
    std::uint8_t errorCode = 0;
    const auto found = streamTopLevel(xcb, window()->window.rawValue, errorCode);
    if (!found) return unexpected(errorCode);
    topLevel = *found;
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(xcb, window()->window.rawValue, XCB_CW_EVENT_MASK, &mask);
    if (topLevel != window()->window.rawValue) xcb_change_window_attributes(xcb, topLevel, XCB_CW_EVENT_MASK, &mask);
    const auto attributes = Xcb::answer<xcb_get_window_attributes_reply_t>(
        xcb, xcb_get_window_attributes(xcb, topLevel), xcb_get_window_attributes_reply);
    if (!attributes.reply) return unexpected(attributes.errorCode);
    mapped = attributes.reply->map_state == XCB_MAP_STATE_VIEWABLE;
    needsPixmap = true;
    startDamage(topLevel);
    return {};
  }

  // Names the top-level's off-screen pixels anew (they are replaced when it changes size) and finds
  // the part to read. Fails with the X error.
  Expected<void, std::uint8_t> namePixmap() {
    xcb_connection_t* xcb = connection->xcb();
    if (pixmap != XCB_NONE) xcb_free_pixmap(xcb, pixmap);
    pixmap = XCB_NONE;
    const auto geometry =
        Xcb::answer<xcb_get_geometry_reply_t>(xcb, xcb_get_geometry(xcb, topLevel), xcb_get_geometry_reply);
    if (!geometry.reply) return unexpected(geometry.errorCode);
    originX = geometry.reply->x;
    originY = geometry.reply->y;
    topLevelWidth = geometry.reply->width;
    topLevelHeight = geometry.reply->height;
    if (connection->extensions().composite) {
      const std::uint32_t named = xcb_generate_id(xcb);
      if (xcb_generic_error_t* error =
              xcb_request_check(xcb, xcb_composite_name_window_pixmap_checked(xcb, topLevel, named))) {
        const std::uint8_t code = error->error_code;
        std::free(error);
        return unexpected(code);
      }
      pixmap = named;
    }
    ContentWindow watched;
    watched.id = window()->window;
    watched.topLevel = topLevel;
    const auto area = WindowPixels::area(*connection, watched, false);
    if (!area) return unexpected(area.error());
    readArea = *area;
    if (!connection->extensions().composite) {
      originX += geometry.reply->border_width;
      originY += geometry.reply->border_width;
    }
    needsPixmap = false;
    return {};
  }

  bool isWatched(std::uint32_t id) const { return id == topLevel || id == window()->window.rawValue; }

  // What an event says about the source; a platform error when it is gone.
  std::optional<PlatformError> take(const xcb_generic_event_t& event) {
    const std::uint8_t type = event.response_type & 0x7F;
    const std::span<const std::uint8_t, 32> bytes(reinterpret_cast<const std::uint8_t*>(&event), 32);
    if (display) composer.take(bytes);
    if (beneath && beneath->take(bytes) && !panels->leftOut().empty()) changed = true;
    // Others on this connection collect damage for their own ends (the composer's kept background).
    if (hasDamage && type == damageEvent) {
      if (reinterpret_cast<const xcb_damage_notify_event_t&>(event).damage == damage) changed = true;
      return std::nullopt;
    }
    if (panels) panels->take(bytes);
    if (window() == nullptr) return std::nullopt;
    switch (type) {
      case XCB_DESTROY_NOTIFY:
        if (isWatched(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window)) {
          return PlatformError{"The window was closed.", PlatformError::Source::x11, PlatformErrors::badWindow};
        }
        break;
      case XCB_UNMAP_NOTIFY:
        if (isWatched(reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window)) mapped = false;
        break;
      case XCB_MAP_NOTIFY:
        if (reinterpret_cast<const xcb_map_notify_event_t&>(event).window == topLevel) {
          mapped = true;
          needsPixmap = true;
          changed = true;
        }
        break;
      case XCB_CONFIGURE_NOTIFY: {
        const auto& configured = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        if (configured.window != topLevel) break;
        originX = configured.x;
        originY = configured.y;
        if (configured.width != topLevelWidth || configured.height != topLevelHeight) needsPixmap = true;
        break;
      }
      case XCB_REPARENT_NOTIFY:
        if (reinterpret_cast<const xcb_reparent_notify_event_t&>(event).window == window()->window.rawValue) {
          if (auto followed = follow(); !followed) return gone(followed.error());
        }
        break;
      default:
        break;
    }
    return std::nullopt;
  }

  static PlatformError gone(std::uint8_t errorCode) {
    return PlatformError{"The window could not be read.", PlatformError::Source::x11, errorCode};
  }

  // The pixels of this tick; nothing for a tick without a picture (status says why), an error when
  // the source is gone.
  Expected<std::optional<PixelImage>, PlatformError> pixels(FrameStatus& status) {
    xcb_connection_t* xcb = connection->xcb();
    std::optional<CursorImage> cursor;
    if (settings.showsCursor) {
      cursor = CursorImage::current(*connection);
      const std::optional<PixelRect> placed = cursor ? std::optional(cursor->placement) : std::nullopt;
      if (placed != lastCursor) changed = true;
      lastCursor = placed;
    }
    PixelRect shown;
    Expected<PixelImage, std::uint8_t> read = unexpected(std::uint8_t{0});
    if (window() != nullptr) {
      if (!mapped) {
        status = FrameStatus::suspended;
        return std::nullopt;
      }
      if (needsPixmap) {
        if (auto named = namePixmap(); !named) {
          if (named.error() == PlatformErrors::badWindow || named.error() == PlatformErrors::badDrawable) {
            return unexpected(gone(named.error()));
          }
          status = FrameStatus::suspended;
          return std::nullopt;
        }
        changed = true;
      }
      if (hasDamage && !changed && delivered) {
        status = FrameStatus::idle;
        return std::nullopt;
      }
      if (hasDamage) xcb_damage_subtract(xcb, damage, XCB_NONE, XCB_NONE);
      changed = false;
      read = reader.read(pixmap != XCB_NONE ? pixmap : topLevel, readArea);
      shown = PixelRect{originX + readArea.x, originY + readArea.y, readArea.width, readArea.height};
      if (!read) {
        if (read.error() == PlatformErrors::badWindow || read.error() == PlatformErrors::badDrawable) {
          return unexpected(gone(read.error()));
        }
        needsPixmap = true;
        status = FrameStatus::suspended;
        return std::nullopt;
      }
    } else {
      if (++ticks % settings.framesPerSecond == 0 && !monitorIsThere()) {
        return unexpected(
            PlatformError{"The display was disconnected.", PlatformError::Source::x11, PlatformErrors::badDrawable});
      }
      if (hasDamage && !changed && delivered) {
        status = FrameStatus::idle;
        return std::nullopt;
      }
      if (hasDamage) xcb_damage_subtract(xcb, damage, XCB_NONE, XCB_NONE);
      if (beneath) beneath->subtract();
      changed = false;
      read = displayPixels();
      shown = area;
      if (!read) {
        if (!monitorIsThere()) {
          return unexpected(
              PlatformError{"The display was disconnected.", PlatformError::Source::x11, PlatformErrors::badDrawable});
        }
        return unexpected(PlatformError{"The screen could not be read.", PlatformError::Source::x11, read.error()});
      }
    }
    if (cursor) streamDrawPointer(*cursor, *read, shown);
    status = FrameStatus::complete;
    return std::optional(std::move(*read));
  }

  // A panel mapped, moved or resized while the picture was read has that queued by the time the picture
  // is in, and may be in it where it was not left out: the picture is read again. A panel that moves
  // without pause would hold the tick for as long as it moves, so the last of a few reads goes out as
  // it is, and the next tick reads anew.
  Expected<PixelImage, std::uint8_t> displayPixels() {
    panels->refresh();
    for (int reads = 1;; ++reads) {
      auto read = composer.without(reader, area, panels->leftOut(), panels->stillShown(settings.compositor.get()));
      if (beneath && beneath->follow(composer.drawnBeneath())) changed = true;
      takeQueued();
      if (!panels->refresh()) return read;
      if (reads == readsPerTick) {
        changed = true;
        return read;
      }
    }
  }

  // A display's: the events the connection holds queued already, read with the answers before them.
  void takeQueued() {
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection->xcb())) {
      const XcbReply<xcb_generic_event_t> owned(event);
      take(*event);
    }
  }

  bool monitorIsThere() const {
    const auto displays = LiveDisplayLister(connection, 1).currentDisplays();
    for (const auto& each : displays) {
      if (each.description.id == display->description.id && each.pixels == display->pixels) return true;
    }
    return false;
  }

  void deliver(FrameStatus status, std::optional<PixelImage> image, std::int64_t nanoseconds) {
    CapturedFrame frame{status, nullptr, captureTimeOfNanoseconds(nanoseconds)};
    if (image) {
      PixelImage fitted = fitting.fitted(std::move(*image));
      if (!fitted.isValid()) {
        ++skippedTicks;
        return;
      }
      held->fetch_add(1);
      auto kept = std::make_shared<StreamHeldPicture>(StreamHeldPicture{std::move(fitted), held});
      const PixelImage& picture = kept->image;
      PixelBufferView view;
      view.pixelFormat = PixelFormat::bgra;
      view.width = picture.width;
      view.height = picture.height;
      view.planes[0] = PixelPlane{const_cast<std::uint8_t*>(picture.bgra.bytes().data()), picture.width, picture.height,
                                  picture.bytesPerRow, static_cast<std::int64_t>(picture.bgra.size())};
      view.planeCount = 1;
      frame.picture = std::make_shared<PixelBufferPicture>(view, std::move(kept));
      delivered = true;
    }
    frame.skippedTicks = std::exchange(skippedTicks, 0);
    handler->sampleQueue().async(
        [receiver = handler, frame = std::move(frame)] { receiver->captureDidOutputFrame(frame); });
  }

  // A segment for each picture the stream may hold, one more for the read, written once by the server
  // before the first tick: made during the recording, each would cost more than a tick's time.
  void prepareReads() {
    if (display) {
      reader.prepare(connection->root(), area, framesInFlight + 1);
    } else if (mapped && readArea.width > 0 && readArea.height > 0) {
      reader.prepare(topLevel, readArea, framesInFlight + 1);
    }
  }

  // At the stop, the ticks that got no frame yet (skipped, or passed while the last one was read)
  // are owed: the newest gets a frame without a new picture and the others are counted with it, so
  // that the ticks lost just before a stop are counted too.
  void settle(std::uint64_t passed) {
    skippedTicks += static_cast<std::int64_t>(passed);
    if (skippedTicks == 0 || !delivered) return;
    --skippedTicks;
    deliver(FrameStatus::idle, std::nullopt, HostClock::now().time_since_epoch().count());
  }

  // The newest of `passed` ticks; an error ends the stream.
  std::optional<PlatformError> tick(std::uint64_t passed) {
    skippedTicks += static_cast<std::int64_t>(std::max<std::uint64_t>(passed, 1) - 1);
    if (held->load() >= framesInFlight) {
      ++skippedTicks;
      return std::nullopt;
    }
    const std::int64_t now = HostClock::now().time_since_epoch().count();
    FrameStatus status = FrameStatus::unknown;
    auto read = pixels(status);
    if (!read) return read.error();
    deliver(status, std::move(*read), now);
    return std::nullopt;
  }
};

Expected<std::unique_ptr<ScreenStream>, WindowCaptureError> ScreenStream::open(
    const std::string& displayName, const ContentFilter& filter, const Settings& settings,
    std::shared_ptr<CaptureSampleHandling> handler) {
  auto connection = X11Connection::open(displayName);
  if (!connection) {
    return unexpected(PlatformErrors::captureError(
        PlatformError{"The X display could not be reached.", PlatformError::Source::x11, connection.error()}));
  }
  if ((*connection)->extensions().xwayland) return unexpected(WindowCaptureError::permissionDenied());
  (*connection)->keepWindowPixels();
  auto source = std::make_unique<Source>(std::move(*connection), std::move(handler), settings, filter);
  xcb_connection_t* xcb = source->connection->xcb();
  const auto damageVersion = Xcb::answer<xcb_damage_query_version_reply_t>(
      xcb, xcb_damage_query_version(xcb, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
      xcb_damage_query_version_reply);
  if (damageVersion.reply) {
    source->hasDamage = true;
    source->damageEvent = xcb_get_extension_data(xcb, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
  }
  if (source->window() != nullptr) {
    if (auto followed = source->follow(); !followed) {
      return unexpected(PlatformErrors::captureError(Source::gone(followed.error())));
    }
  } else {
    const auto& chosen = std::get<ContentFilter::Display>(source->filter.content).filter.display;
    for (const auto& each : LiveDisplayLister(source->connection, 1).currentDisplays()) {
      if (each.description.id == chosen.description.id)
        source->display = MonitorLayout::Display{chosen.description, each.pixels};
    }
    if (!source->display) return unexpected(WindowCaptureError::sourceUnavailable());
    const auto& area = settings.area;
    const auto pixels =
        area ? MonitorLayout::areaPixels(*source->display, ScreenRect{area->x, area->y, area->width, area->height})
             : std::optional(source->display->pixels);
    if (!pixels) return unexpected(WindowCaptureError::sourceUnavailable());
    source->area = *pixels;
    source->panels.emplace(source->connection, settings.panelMarkerAtom,
                           std::get<ContentFilter::Display>(source->filter.content).filter.excludedTopLevels);
    source->panels->watch();
    // After the panels' listening to the root, which it keeps.
    source->composer.follow([&followed = *source] { followed.takeQueued(); });
    if (source->hasDamage) source->beneath.emplace(source->connection, source->damageEvent);
    source->startDamage(source->connection->root());
  }
  xcb_flush(xcb);
  return std::unique_ptr<ScreenStream>(new ScreenStream(std::move(source)));
}

ScreenStream::ScreenStream(std::unique_ptr<Source> source)
    : source_(std::move(source)), wakeUp_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

ScreenStream::~ScreenStream() { stop(); }

void ScreenStream::start(FileDescriptor pace) {
  // Before the caller hears that the capture runs: the segments take a while, and the first tick
  // comes at once.
  source_->prepareReads();
  thread_ = std::thread([this, pace = std::move(pace)]() mutable { run(std::move(pace)); });
}

void ScreenStream::stop() {
  isStopping_ = true;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(wakeUp_.get(), &one, sizeof one);
  if (thread_.joinable()) thread_.join();
}

void ScreenStream::run(FileDescriptor pace) {
  Source& source = *source_;
  xcb_connection_t* xcb = source.connection->xcb();
  const FileDescriptor timer = pace.isOpen() ? std::move(pace) : pacedByTimer(source.settings.framesPerSecond);
  std::array<pollfd, 3> watched{
      {{xcb_get_file_descriptor(xcb), POLLIN, 0}, {timer.get(), POLLIN, 0}, {wakeUp_.get(), POLLIN, 0}}};
  const auto end = [&](const CaptureStopReason& reason) {
    if (!isStopping_) source.handler->captureDidStop(reason);
  };
  while (!isStopping_) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(xcb)) {
      const XcbReply<xcb_generic_event_t> owned(event);
      if (auto gone = source.take(*event)) return end(PlatformErrors::stopReason(*gone));
    }
    if (const int broken = xcb_connection_has_error(xcb); broken != 0) {
      return end(CaptureStopReason::stoppedBySystem(PlatformErrors::errorDetail(
          PlatformError{"The connection to the X server was lost.", PlatformError::Source::x11, broken})));
    }
    if (poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) {
      return end(CaptureStopReason::stoppedBySystem(PlatformErrors::errorDetail(
          PlatformError{"The capture could not wait.", PlatformError::Source::system, errno})));
    }
    if ((watched[1].revents & POLLIN) != 0 && !isStopping_) {
      std::uint64_t passed = 0;
      if (::read(timer.get(), &passed, sizeof passed) != sizeof passed) continue;
      if (auto gone = source.tick(passed)) return end(PlatformErrors::stopReason(*gone));
      xcb_flush(xcb);
    }
  }
  std::uint64_t passed = 0;
  if (::read(timer.get(), &passed, sizeof passed) != sizeof passed) passed = 0;
  source.settle(passed);
}

}  // namespace quorvel
