/*
 * Runs series captures of windows, areas and displays on a private X server and reads the frames
 * and ends that arrive on the event stream. Time is moved by hand: the test draws, syncs its
 * client, ticks the capturer and then takes the next event from the main executor. A stream must
 * be started before it is ticked, and stopping closes it, which lets a test prove that nothing
 * more was queued. The last test leaves the ticking to the capturer's own thread.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "ProductServices/Series/LiveSeriesCapturer.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "Waits.h"
#include "X11/ScreenFixture.h"

namespace quorvel::testing {
namespace {

using Events = AsyncStream<SeriesCaptureEvent>;
using Frame = std::shared_ptr<const SeriesFrame>;

class SeriesCapturerTest : public ScreenFixture {
 protected:
  static constexpr double scale = 2;
  ManualExecutor main;
  std::shared_ptr<LiveWindowLister> windows = lister(scale);
  // The function gives a series a lister of its own, on a connection apart from the one the tests
  // look through. Executor and lister are declared first because the capturer is built from them.
  LiveSeriesCapturer capturer{windows,
                              [this]() -> Expected<std::shared_ptr<LiveWindowLister>, int> { return lister(scale); },
                              main, LiveSeriesCapturer::Ticks::byHand};

  DisplayID display() const { return LiveDisplayLister(windows->connection(), 1).currentLayout().displays.at(0).id; }

  Expected<SeriesCaptureStart, SeriesCaptureError> start(ScreenshotTarget target) {
    // Filled by the task and empty until then; taking the value out at the end relies on the start
    // having finished when the executor fell idle.
    std::optional<Expected<SeriesCaptureStart, SeriesCaptureError>> started;
    runUntilIdle(main, [&]() -> Task<void> {
      auto result = co_await capturer.start(target, SeriesInterval::oneSecond);
      started.emplace(std::move(result));
    });
    return std::move(*started);
  }
  void stop() {
    runUntilIdle(main, [&] { return capturer.stop(); });
  }

  // What the stream holds now, after the main executor ran what was due; nothing once it ended.
  std::optional<SeriesCaptureEvent> next(Events& events) {
    // Lets work already due put its events in the stream before the wait begins. Call this when an
    // event is due or the stream has ended: on an open, empty stream the wait would have no result
    // to give.
    main.runUntilIdle();
    return *runUntilIdle(main, [&events]() -> Task<std::optional<SeriesCaptureEvent>> {
      std::optional<SeriesCaptureEvent> event = co_await events.next();
      co_return event;
    });
  }

  Frame nextFrame(Events& events) {
    auto event = next(events);
    // Null means either that the stream ended or that the event was an end, so a test for the end
    // uses next() instead.
    if (!event || !std::holds_alternative<Frame>(*event)) return nullptr;
    return std::get<Frame>(*event);
  }
};

TEST_F(SeriesCapturerTest, OtherWindowsAreKeptOffScreenOnlyWhileASeriesRuns) {
  const xcb_window_t window = client.create({.rect = {100, 100, 600, 400}, .colour = 0xFF0000});
  EXPECT_FALSE(isKeptOffScreen(window));
  auto started = start(WindowTarget{WindowID{window}});
  ASSERT_TRUE(started.has_value());
  EXPECT_TRUE(isKeptOffScreen(window));
  stop();
  // Given back with the stream's own connection, which the server closes in its own time.
  EXPECT_TRUE(eventually([&] { return !isKeptOffScreen(window); }));
}

TEST_F(SeriesCapturerTest, AStillWindowGivesOneFrameAndADrawnOneAnother) {
  const xcb_window_t window = client.create({.rect = {100, 100, 600, 400}, .colour = 0xFF0000});
  auto started = start(WindowTarget{WindowID{window}});
  ASSERT_TRUE(started.has_value());
  // Window sizes are already in pixels: 600 by 400 stays so at scale 2.
  EXPECT_EQ(started->pixelWidth, 600);
  EXPECT_EQ(started->pixelHeight, 400);

  capturer.tick();
  const Frame first = nextFrame(started->events);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->pixelWidth(), 600);
  EXPECT_EQ(first->pixelHeight(), 400);
  // Their lack of frames shows below: a frame queued by one of these would be read in place of the
  // drawn one, and its signature would match the first.
  for (int tick = 0; tick < 4; ++tick) capturer.tick();

  client.fill(window, 600, 400, 0x0000FF);
  client.sync();
  capturer.tick();
  const Frame drawn = nextFrame(started->events);
  ASSERT_NE(drawn, nullptr) << "the window was drawn";
  ASSERT_TRUE(first->signature() && drawn->signature());
  EXPECT_FALSE(first->signature()->isSamePicture(*drawn->signature(), FrameSignature::unchangedThreshold));

  for (int tick = 0; tick < 4; ++tick) capturer.tick();
  stop();
  // A second stop has to be harmless.
  stop();
  EXPECT_EQ(next(started->events), std::nullopt) << "no frame of the still ticks, no end event after stop";
}

TEST_F(SeriesCapturerTest, ADestroyedWindowEndsTheStreamOnce) {
  const xcb_window_t window = client.create({.rect = {0, 0, 300, 200}, .colour = 0x00FF00});
  auto started = start(WindowTarget{WindowID{window}});
  ASSERT_TRUE(started.has_value());
  capturer.tick();
  ASSERT_NE(nextFrame(started->events), nullptr);

  xcb_destroy_window(client.xcb(), window);
  client.sync();
  capturer.tick();
  // The second tick finds the window still gone and must not add another end.
  capturer.tick();
  const auto end = next(started->events);
  ASSERT_TRUE(end && std::holds_alternative<SeriesCaptureEnd>(*end));
  EXPECT_EQ(std::get<SeriesCaptureEnd>(*end), SeriesCaptureEnd::windowGone());
  EXPECT_EQ(next(started->events), std::nullopt);
  stop();
}

// The display server going away under a running series: one end from the system, then nothing, and
// stopping afterwards neither blocks nor ends it twice.
TEST_F(SeriesCapturerTest, ALostDisplayServerEndsTheStreamOnce) {
  // Held in optionals so that the server can be taken down in mid-test; the fixture's own server
  // stays up.
  std::optional<PrivateXServer> ownServer(std::in_place, 640, 480);
  std::optional<TestClient> ownClient(std::in_place, ownServer->display());
  const auto connectOwn = [&]() -> Expected<std::shared_ptr<LiveWindowLister>, int> {
    auto connection = X11Connection::open(ownServer->display());
    if (!connection) return unexpected(-1);
    return std::make_shared<LiveWindowLister>(*connection, std::make_shared<LiveDisplayLister>(*connection, 1), marker,
                                              static_cast<std::int32_t>(ownProcess));
  };
  LiveSeriesCapturer lost(*connectOwn(), connectOwn, main, LiveSeriesCapturer::Ticks::byHand);
  const xcb_window_t window = ownClient->create({.rect = {0, 0, 300, 200}, .colour = 0x00FF00});
  std::optional<Expected<SeriesCaptureStart, SeriesCaptureError>> started;
  runUntilIdle(main, [&]() -> Task<void> {
    auto result = co_await lost.start(WindowTarget{WindowID{window}}, SeriesInterval::oneSecond);
    started.emplace(std::move(result));
  });
  ASSERT_TRUE(started && started->has_value());
  Events& events = (*started)->events;
  lost.tick();
  ASSERT_NE(nextFrame(events), nullptr);

  // The client goes first, while the server it is connected to still runs.
  ownClient.reset();
  ownServer.reset();
  lost.tick();
  lost.tick();
  const auto end = next(events);
  ASSERT_TRUE(end && std::holds_alternative<SeriesCaptureEnd>(*end));
  // A window that vanished with its server is not reported as a window gone.
  EXPECT_EQ(std::get<SeriesCaptureEnd>(*end).kind, SeriesCaptureEnd::Kind::endedBySystem);
  EXPECT_EQ(next(events), std::nullopt);
  runUntilIdle(main, [&] { return lost.stop(); });
}

TEST_F(SeriesCapturerTest, AnUnmappedWindowPausesTheStream) {
  const xcb_window_t window = client.create({.rect = {0, 0, 300, 200}, .colour = 0x00FF00});
  auto started = start(WindowTarget{WindowID{window}});
  ASSERT_TRUE(started.has_value());
  capturer.tick();
  ASSERT_NE(nextFrame(started->events), nullptr);
  client.unmap(window);
  client.sync();
  capturer.tick();
  // Stopping closes the stream, so the read below returns at once and would first give whatever
  // the tick had queued.
  stop();
  EXPECT_EQ(next(started->events), std::nullopt) << "neither a frame nor an end";
}

TEST_F(SeriesCapturerTest, AreasAreClippedToTheirDisplayAndMissingTargetsRefused) {
  client.create({.rect = {0, 0, 200, 200}, .colour = 0xFF0000});
  // The display is 1280 × 800 pixels, 640 × 400 points at scale 2.
  auto clipped = start(AreaTarget{{600, 350, 100, 100}, display()});
  ASSERT_TRUE(clipped.has_value());
  EXPECT_EQ(clipped->pixelWidth, 80);
  EXPECT_EQ(clipped->pixelHeight, 100);
  capturer.tick();
  const Frame frame = nextFrame(clipped->events);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->pixelWidth(), 80);
  stop();

  auto whole = start(DisplayTarget{display()});
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->pixelWidth, 1280);
  stop();

  // Starts beyond both edges in points, though (700, 500) would lie inside if taken as pixels.
  EXPECT_EQ(start(AreaTarget{{700, 500, 10, 10}, display()}).error(), SeriesCaptureError::targetUnavailable());
  EXPECT_EQ(start(WindowTarget{WindowID{0x7FFFFF}}).error(), SeriesCaptureError::targetUnavailable());
  EXPECT_EQ(start(DisplayTarget{DisplayID{999}}).error(), SeriesCaptureError::targetUnavailable());
}

TEST_F(SeriesCapturerTest, TicksOnItsOwnThreadFromTheStart) {
  const xcb_window_t window = client.create({.rect = {0, 0, 300, 200}, .colour = 0x00FF00});
  // Leaves out the choice of ticks by hand that the fixture's capturer makes.
  LiveSeriesCapturer paced(
      windows, [this]() -> Expected<std::shared_ptr<LiveWindowLister>, int> { return lister(scale); }, main);
  std::optional<Expected<SeriesCaptureStart, SeriesCaptureError>> started;
  runUntilIdle(main, [&]() -> Task<void> {
    auto result = co_await paced.start(WindowTarget{WindowID{window}}, SeriesInterval::tenSeconds);
    started.emplace(std::move(result));
  });
  ASSERT_TRUE(started && started->has_value());
  // The wait runs on an executor of its own, as the frame comes from another thread and not from a
  // turn of the main one.
  SerialExecutor reader("series test");
  const auto first = nextOf(reader, (*started)->events, "the wait for the first frame");
  EXPECT_TRUE(first && std::holds_alternative<Frame>(*first)) << "the first frame comes without a tick by hand";
  runUntilIdle(main, [&] { return paced.stop(); });
}

}  // namespace
}  // namespace quorvel::testing
