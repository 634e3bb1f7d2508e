/*
 * Polls an X target for damage and turns each change into a picture on an event stream. A start
 * checks the target over the capturer's own lister, opens a second lister for the stream, and only
 * then replaces a series already running. Ticks are a chain of jobs on queue_, each queuing the
 * next; the other methods belong to the main executor. An error in a tick ends the stream and
 * posts its code to the main executor, where streamEnded makes it the last event. A stream is let
 * go only after a sync with queue_.
 */
#include "ProductServices/Series/LiveSeriesCapturer.h"

#include <xcb/damage.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <utility>

#include "ProductServices/ProductServicesModule.h"
#include "ProductServices/Series/LiveSeriesFrame.h"
#include "ProductServices/X11/DisplayComposer.h"
#include "ProductServices/X11/DrawablePixels.h"
#include "ProductServices/X11/RectangleCuts.h"
#include "ProductServices/X11/ScreenAccess.h"
#include "ProductServices/X11/WindowPixels.h"
#include "ProductServices/X11/Xcb.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

// Only a missing permission keeps its own kind; any other listing error goes on as a bare code.
SeriesCaptureError fromListing(const WindowListingError& error) {
  if (error.kind == WindowListingError::Kind::screenRecordingNotAllowed) {
    return SeriesCaptureError::screenRecordingNotAllowed();
  }
  return SeriesCaptureError::failed(error.code);
}

// What a stream reads: a window, or an area of the root (a whole display or part of one).
struct StreamTarget {
  // When set, the window is read and display and area stay unused.
  std::optional<ContentWindow> window;
  DisplayID display;
  // In pixels of the root window, the coordinates in which damage on the root is reported too.
  PixelRect area;
};

}  // namespace

// Lives on the capturer's queue: only its jobs touch it once it is made.
class LiveSeriesCapturer::Stream {
 public:
  using Ending = std::function<void(std::int64_t code)>;

  // Asks the server for damage reports on the target; xcb's error or connection code when it refuses.
  static Expected<std::shared_ptr<Stream>, std::int64_t> make(std::shared_ptr<LiveWindowLister> lister,
                                                              StreamTarget target, double scale,
                                                              AsyncStream<SeriesCaptureEvent>::Continuation feed,
                                                              Ending ending) {
    const X11Connection& connection = *lister->connection();
    xcb_connection_t* xcb = connection.xcb();
    // Both extensions want the client's version before any other request, so these queries come
    // ahead of the damage object and the region.
    const XcbReply<xcb_damage_query_version_reply_t> damageVersion(xcb_damage_query_version_reply(
        xcb, xcb_damage_query_version(xcb, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
    const XcbReply<xcb_xfixes_query_version_reply_t> fixesVersion(xcb_xfixes_query_version_reply(
        xcb, xcb_xfixes_query_version(xcb, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
    if (!damageVersion || !fixesVersion) {
      // Zero means that an answer is missing although the connection still works.
      return unexpected(connection.hasFailed() ? ScreenAccess::connectionError(connection) : std::int64_t{0});
    }
    const xcb_drawable_t drawable = target.window ? target.window->topLevel : connection.root();
    const xcb_damage_damage_t damage = xcb_generate_id(xcb);
    // At this level the server sends one notice when the damage goes from empty to not empty. Each
    // tick empties it again, so notices stay few however much is drawn in between.
    if (xcb_generic_error_t* error = xcb_request_check(
            xcb, xcb_damage_create_checked(xcb, damage, drawable, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY))) {
      const std::int64_t code = error->error_code;
      std::free(error);
      return unexpected(code);
    }
    const xcb_xfixes_region_t region = xcb_generate_id(xcb);
    // Starts empty; takeDamage has the server fill it and reads it back.
    xcb_xfixes_create_region(xcb, region, 0, nullptr);
    return std::shared_ptr<Stream>(
        new Stream(std::move(lister), std::move(target), scale, damage, region, std::move(feed), std::move(ending)));
  }

  bool hasEnded() const { return ended_; }

  void tick() {
    if (ended_) return;
    const X11Connection& connection = *lister_->connection();
    if (connection.hasFailed()) return end(ScreenAccess::connectionError(connection));
    // Taken before the pixels are read: what is drawn between the two counts for the next tick.
    // That can cost a second picture of the same content, but no change is lost. The first tick
    // takes it too, so that old damage does not cause a second frame.
    const auto damaged = takeDamage();
    if (!damaged) return end(damaged.error());
    // The exchange stands first so that the flag is cleared whether or not there was damage.
    const bool changed = std::exchange(first_, false) || *damaged;
    if (!changed) return;
    auto pixels = grab();
    if (!pixels) {
      // An unmapped window cannot be read until it shows again.
      if (pixels.error() == XCB_MATCH && target_.window) return;
      return end(pixels.error());
    }
    feed_.yield(std::make_shared<const LiveSeriesFrame>(std::move(*pixels), scale_, std::chrono::system_clock::now()));
  }

 private:
  Stream(std::shared_ptr<LiveWindowLister> lister, StreamTarget target, double scale, xcb_damage_damage_t damage,
         xcb_xfixes_region_t region, AsyncStream<SeriesCaptureEvent>::Continuation feed, Ending ending)
      : lister_(std::move(lister)),
        reader_(lister_->connection()),
        composer_(lister_->connection()),
        target_(std::move(target)),
        scale_(scale),
        damage_(damage),
        region_(region),
        feed_(std::move(feed)),
        ending_(std::move(ending)) {}

  // Whether the server reported damage over the target since the last call, in one round trip. The
  // damage object goes with its window, so a destroyed window answers with an error.
  Expected<bool, std::int64_t> takeDamage() {
    xcb_connection_t* xcb = lister_->connection()->xcb();
    // With no repair region given, the whole damage moves into region_ and the damage object is
    // empty again. The request has no reply, so a refusal shows up only among the events read
    // below.
    xcb_damage_subtract(xcb, damage_, XCB_NONE, region_);
    const auto fetched = Xcb::answer<xcb_xfixes_fetch_region_reply_t>(xcb, xcb_xfixes_fetch_region(xcb, region_),
                                                                      xcb_xfixes_fetch_region_reply);
    // By the time the answer came, so had an error of the subtraction; the damage notices themselves
    // are not needed and dropped, so that they do not pile up.
    std::int64_t refused = 0;
    while (xcb_generic_event_t* event = xcb_poll_for_event(xcb)) {
      // A response type of 0 marks an error rather than an event.
      if (event->response_type == 0) refused = reinterpret_cast<xcb_generic_error_t*>(event)->error_code;
      std::free(event);
    }
    // Looked at before the reply: after a refused subtraction region_ still holds the rectangles
    // of an earlier tick, and the fetch alone would look like fresh damage.
    if (refused != 0) return unexpected(refused);
    if (!fetched.reply) return unexpected(std::int64_t{fetched.errorCode});
    const xcb_rectangle_t* rects = xcb_xfixes_fetch_region_rectangles(fetched.reply.get());
    const int count = xcb_xfixes_fetch_region_rectangles_length(fetched.reply.get());
    // The damage object watches this window alone, so any rectangle counts.
    if (target_.window) return count > 0;
    // Damage on the root covers the whole desktop. With an area of 1920 × 1080 at 0,0, a rectangle
    // at 2000,10 on a monitor to the right gives no frame.
    return std::any_of(rects, rects + count, [&](const xcb_rectangle_t& rect) {
      return RectangleCuts::overlap({rect.x, rect.y, rect.width, rect.height}, target_.area);
    });
  }

  // The error is an X error code, or 0 when the listing, the display or its filter is not to be
  // had. Since 0 differs from XCB_MATCH, tick ends the stream on it instead of waiting.
  Expected<PixelImage, std::uint8_t> grab() {
    const X11Connection& connection = *lister_->connection();
    if (target_.window) {
      // The last argument is the same as in startNow's call for the area, so that the size
      // announced there and the frames measure the window alike.
      auto read = WindowPixels::read(connection, reader_, *target_.window, false);
      if (!read) return unexpected(read.error());
      return std::move(read->image);
    }
    // The panels shown now stay out, whichever came or went since the start.
    if (!lister_->listContent()) return unexpected(std::uint8_t{0});
    const std::optional<MonitorLayout::Display> display = lister_->display(target_.display);
    if (!display) return unexpected(std::uint8_t{0});
    const auto filter = lister_->displayFilter(*display);
    if (!filter) return unexpected(std::uint8_t{0});
    return composer_.without(reader_, target_.area, filter->excludedTopLevels);
  }

  // The flag makes later ticks return at once, so ending_ is called at most once.
  void end(std::int64_t code) {
    ended_ = true;
    ending_(code);
  }

  // Declared ahead of reader_ and composer_, which are made from its connection.
  std::shared_ptr<LiveWindowLister> lister_;
  DrawablePixels reader_;
  DisplayComposer composer_;
  const StreamTarget target_;
  const double scale_;
  const xcb_damage_damage_t damage_;
  // Receives the damage at each tick; kept for the stream's life, which is its connection's.
  const xcb_xfixes_region_t region_;
  AsyncStream<SeriesCaptureEvent>::Continuation feed_;
  Ending ending_;
  // Makes the first tick give a frame even if nothing has been drawn since the start.
  bool first_ = true;
  bool ended_ = false;
};

// Starts nothing yet. The queue lasts as long as the capturer and is used by one stream after
// another.
LiveSeriesCapturer::LiveSeriesCapturer(std::shared_ptr<LiveWindowLister> lister, ListerOpening openStreamLister,
                                       Executor& main, Ticks ticks)
    : lister_(std::move(lister)),
      openStreamLister_(std::move(openStreamLister)),
      main_(main),
      ticks_(ticks),
      queue_(std::make_unique<SerialExecutor>("series.stream", Priority::utility)),
      self_(std::make_shared<LiveSeriesCapturer*>(this)) {}

LiveSeriesCapturer::~LiveSeriesCapturer() {
  // Goes first, so that an end already posted to the main executor finds no capturer when its job
  // runs.
  self_.reset();
  stopNow();
}

// The job holds the stream weakly, so a tick still waiting does not keep a retired stream and its
// connection alive; it finds nothing and the chain stops. After a tick that ended the stream one
// more job is queued, which sees hasEnded and queues no other. With a start at 0 s, an interval of
// 5 s and a tick that takes 2 s, the next is due at 5 s, not at 7 s.
void LiveSeriesCapturer::scheduleTick(std::weak_ptr<Stream> stream, SerialExecutor& queue,
                                      ContinuousClock::time_point at, std::chrono::nanoseconds interval) {
  queue.asyncAfter(at, [stream = std::move(stream), &queue, at, interval] {
    const std::shared_ptr<Stream> running = stream.lock();
    if (!running || running->hasEnded()) return;
    running->tick();
    // From the start, not from this tick, so that slow ticks do not make the series drift.
    scheduleTick(running, queue, at + interval, interval);
  });
}

// Awaits nothing, so the whole start runs in one go and no stop or reported end comes between its
// steps.
Task<Expected<SeriesCaptureStart, SeriesCaptureError>> LiveSeriesCapturer::start(ScreenshotTarget target,
                                                                                 SeriesInterval interval) {
  co_return startNow(target, interval);
}

// All that can fail comes before stopNow, so a start that fails leaves a running series as it was.
Expected<SeriesCaptureStart, SeriesCaptureError> LiveSeriesCapturer::startNow(const ScreenshotTarget& target,
                                                                              SeriesInterval interval) {
  if (!ScreenAccess::isAllowed(lister_->connection().get())) {
    return unexpected(SeriesCaptureError::screenRecordingNotAllowed());
  }
  const auto listed = lister_->listContent();
  if (!listed) return unexpected(fromListing(listed.error()));

  StreamTarget streamTarget;
  double scale = 1;
  PixelRect size;
  if (const auto* window = std::get_if<WindowTarget>(&target)) {
    streamTarget.window = lister_->window(window->window);
    if (!streamTarget.window) return unexpected(SeriesCaptureError::targetUnavailable());
    // A window gets the scale of the first display listed, whichever display it is on.
    if (!listed->displays.empty()) scale = listed->displays.front().description.pixelScale;
    const auto area = WindowPixels::area(*lister_->connection(), *streamTarget.window, false);
    if (!area) return unexpected(SeriesCaptureError::targetUnavailable());
    size = *area;
  } else {
    const auto* areaTarget = std::get_if<AreaTarget>(&target);
    // A target that is neither a window nor an area must be a display, so the get cannot throw.
    streamTarget.display = areaTarget ? areaTarget->display : std::get<DisplayTarget>(target).display;
    const std::optional<MonitorLayout::Display> display = lister_->display(streamTarget.display);
    if (!display) return unexpected(SeriesCaptureError::targetUnavailable());
    // Asked for only to fail now rather than at the first tick; grab makes a new filter for each
    // frame.
    const auto filter = lister_->displayFilter(*display);
    if (!filter) return unexpected(fromListing(filter.error()));
    scale = display->description.pixelScale;
    streamTarget.area = display->pixels;
    if (areaTarget) {
      const std::optional<PixelRect> area = MonitorLayout::areaPixels(*display, areaTarget->rect);
      if (!area) return unexpected(SeriesCaptureError::targetUnavailable());
      streamTarget.area = *area;
    }
    size = streamTarget.area;
  }
  // Written as a negation so that a scale that is not a number becomes 1 too, like zero and
  // negative ones.
  if (!(scale > 0)) scale = 1;

  const auto failed = [](std::int64_t code) {
    QuorvelCore::logger(ProductServicesModule::logCategory)->error("a series' stream did not start: code {}", code);
    return unexpected(SeriesCaptureError::failed(code));
  };
  auto streamLister = openStreamLister_();
  if (!streamLister) return failed(streamLister.error());
  // Kept only while the series runs: the stream's connection goes with it.
  (*streamLister)->connection()->keepWindowPixels();
  // Holds one event: when frames 1, 2 and 3 come before the reader takes any, only 3 is left.
  // Pictures of a slow reader thus do not pile up in memory.
  auto [events, feed] = AsyncStream<SeriesCaptureEvent>::make(StreamBuffering::bufferingNewest(1));
  const std::weak_ptr<LiveSeriesCapturer*> self = self_;
  Executor& main = main_;
  // Stored only once the stream is made. If stream 1 posts its end while a start puts stream 2 in
  // its place, streamEnded gets 1, finds 2 and ignores it.
  const std::uint64_t generation = streamGeneration_ + 1;
  // The feed is copied, not moved: the stream yields frames through its copy, the capturer yields
  // the end and finishes through its own.
  auto stream = Stream::make(std::move(*streamLister), std::move(streamTarget), scale, feed,
                             [self, &main, generation](std::int64_t code) {
                               // Called on the stream's thread, so it only posts; the capturer's
                               // fields are touched on the main executor.
                               main.enqueue([self, generation, code] {
                                 if (const auto capturer = self.lock()) (*capturer)->streamEnded(generation, code);
                               });
                             });
  if (!stream) {
    feed.finish();
    return failed(stream.error());
  }

  // Clears target_ and events_ as well, so the new values are set after it.
  stopNow();
  streamGeneration_ = generation;
  stream_ = std::move(*stream);
  events_ = std::move(feed);
  target_ = target;
  if (ticks_ == Ticks::atInterval) {
    // The first tick is due at once, and the later ones count from this moment.
    scheduleTick(stream_, *queue_, ContinuousClock::now(), std::chrono::seconds(seconds(interval)));
  }
  // Each side is announced as at least one pixel, so a width of 0 becomes 1.
  return SeriesCaptureStart{std::max<std::int64_t>(1, size.width), std::max<std::int64_t>(1, size.height),
                            std::move(events)};
}

Task<void> LiveSeriesCapturer::stop() {
  stopNow();
  co_return;
}

// Does nothing when no series runs. The stream is retired before the feed is finished, and an end
// still on its way then finds no stream and is dropped.
void LiveSeriesCapturer::stopNow() {
  target_.reset();
  retireStream();
  if (events_) {
    events_->finish();
    events_.reset();
  }
}

// Runs on the queue like a timed tick, so the stream is still touched by its jobs alone.
void LiveSeriesCapturer::tick() {
  if (!stream_) return;
  queue_->sync([stream = stream_] { stream->tick(); });
}

void LiveSeriesCapturer::retireStream() {
  if (!stream_) return;
  // Waits for a tick under way, so that the stream is never used after this.
  queue_->sync([] {});
  stream_.reset();
}

void LiveSeriesCapturer::streamEnded(std::uint64_t generation, std::int64_t code) {
  // After an end or a stop these are empty, so a late report does nothing.
  if (generation != streamGeneration_ || !stream_ || !events_ || !target_) return;
  SeriesCaptureEnd end = SeriesCaptureEnd::endedBySystem(code);
  // Asks the capturer's own lister, whose connection is not the stream's and can still answer when
  // that one broke. If the listing fails or still has the target, the end keeps the stream's code.
  if (lister_->listContent()) {
    if (const auto* window = std::get_if<WindowTarget>(&*target_)) {
      if (!lister_->window(window->window)) end = SeriesCaptureEnd::windowGone();
    } else {
      const auto* area = std::get_if<AreaTarget>(&*target_);
      if (!lister_->display(area ? area->display : std::get<DisplayTarget>(*target_).display)) {
        end = SeriesCaptureEnd::displayGone();
      }
    }
  }
  QuorvelCore::logger(ProductServicesModule::logCategory)->info("a series' stream stopped: code {}", code);
  // Takes the place of a frame not yet read, as the feed holds one event.
  events_->yield(end);
  events_->finish();
  events_.reset();
  retireStream();
}

}  // namespace quorvel
