#include "ProductServices/ScreenCapture/ScreenCaptureBackend.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/eventfd.h>

#include <algorithm>
#include <future>

#include "ProductServices/ScreenCapture/ScreenStream.h"
#include "ProductServices/X11/LiveDisplayLister.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Desktop/XcbReply.h"
#include "ScreenCapture/StreamFrames.h"
#include "SourceCatalog/Live/LiveProcessInfoProvider.h"
#include "Support/Eventually.h"
#include "X11/ScreenFixture.h"

namespace quorvel::testing {
namespace {

constexpr std::uint32_t streamBlack = 0x000000;
constexpr std::uint32_t streamRed = 0xFF0000;
constexpr std::uint32_t streamGreen = 0x00FF00;
constexpr std::uint32_t streamBlue = 0x0000FF;

class ScreenCaptureBackendTest : public ScreenFixture {
 protected:
  std::shared_ptr<ContentFilterRegistry> registry = std::make_shared<ContentFilterRegistry>();
  ScreenCaptureBackend backend{registry,
                               ProcessTapSoundBackend::Environment::live(std::make_shared<LiveProcessInfoProvider>()),
                               server.display(), marker};
  std::shared_ptr<StreamFrames> frames = std::make_shared<StreamFrames>();

  static WindowCaptureConfiguration configuration(int width, int height, bool showsCursor = false,
                                                  std::optional<CaptureRect> area = std::nullopt) {
    return {width, height, VideoFrameRate::fps30, false, std::nullopt, showsCursor, area};
  }

  VideoSource parked(ContentFilter filter) {
    VideoSource source;
    source.id = Uuid::random();
    registry->park(std::move(filter), source.id);
    return source;
  }

  ContentFilter windowFilter(xcb_window_t window) { return {ContentFilter::Window{WindowID{window}, 4242}, {}}; }

  // A display stream paced by hand: every tick written to its pace is one it must account for, as a
  // frame or as skipped.
  struct PacedStream {
    std::unique_ptr<ScreenStream> stream;
    int ticks = -1;
    std::int64_t written = 0;

    void tick(std::uint64_t count) {
      ASSERT_EQ(write(ticks, &count, sizeof count), static_cast<ssize_t>(sizeof count));
      written += static_cast<std::int64_t>(count);
    }
  };

  // Opens and starts a small display stream with the pointer shown, and waits for its first tick's frame.
  void startPacedStream(PacedStream& paced) {
    ScreenStream::Settings settings;
    settings.width = 320;
    settings.height = 200;
    settings.showsCursor = true;
    auto stream = ScreenStream::open(server.display(), displayFilter(), settings, frames);
    ASSERT_TRUE(stream.has_value());
    paced.stream = std::move(*stream);
    FileDescriptor pace(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    paced.ticks = pace.get();
    paced.stream->start(std::move(pace));
    paced.tick(1);
    ASSERT_TRUE(frames->waitUntil([&] { return frames->statuses.size() == 1; }));
  }

  // Holds the frame handler and ticks ten times while the pointer moves (each tick a new picture), until
  // the stream has read every tick; `freed` lets the handler go.
  void tickTenTimesWhileTheHandlerHolds(PacedStream& paced, std::shared_future<void> freed) {
    frames->sampleQueue().async([freed] { freed.wait(); });
    for (std::int16_t step = 0; step < 10; ++step) {
      xcb_warp_pointer(client.xcb(), XCB_NONE, client.root(), 0, 0, 0, 0, static_cast<std::int16_t>(20 + 9 * step),
                       30);
      client.sync();
      paced.tick(1);
    }
    pollfd unread{paced.ticks, POLLIN, 0};
    ASSERT_TRUE(eventually([&] { return poll(&unread, 1, 0) == 0; })) << "the stream never read its ticks: it hung";
  }

  bool everyTickAccountedFor(const PacedStream& paced) {
    return frames->waitUntil([&] {
      return static_cast<std::int64_t>(frames->statuses.size()) + frames->skippedTicks == paced.written;
    });
  }

  ContentFilter displayFilter() {
    const auto windows = lister();
    EXPECT_TRUE(windows->listContent().has_value());
    auto filter = windows->displayFilter(windows->content()->displays.at(0));
    EXPECT_TRUE(filter.has_value());
    return {ContentFilter::Display{*filter, {}}, {}};
  }

  Expected<std::shared_ptr<WindowCaptureRun>, WindowCaptureError> start(const VideoSource& source,
                                                                        const WindowCaptureConfiguration& asked) {
    ManualExecutor main;
    return *runUntilIdle(main, [&] { return backend.startCapture(source, asked, frames); });
  }

  void stop(WindowCaptureRun& run) {
    ManualExecutor main;
    auto handle = spawn(main, [&] { return run.stop(); });
    ASSERT_TRUE(eventually([&] {
      main.runUntilIdle();
      return handle.isFinished();
    })) << "stopping did not end: it hung";
    frames->markStopped();
  }

  // The first picture after `after` frames for which `check` holds.
  std::shared_ptr<const CapturedPicture> pictureWhere(const std::function<bool(const CapturedPicture&)>& check,
                                                      std::size_t after = 0) {
    std::shared_ptr<const CapturedPicture> found;
    const bool came = frames->waitUntil([&] {
      if (frames->statuses.size() <= after || !frames->lastPicture || !check(*frames->lastPicture)) return false;
      found = frames->lastPicture;
      return true;
    });
    EXPECT_TRUE(came) << "no such picture came: it hung";
    return found;
  }

  std::size_t delivered() {
    std::size_t count = 0;
    frames->waitUntil([&] {
      count = frames->statuses.size();
      return true;
    });
    return count;
  }
};

TEST_F(ScreenCaptureBackendTest, AWindowIsFittedToTheFrameAndGoesIdleWhileStill) {
  const xcb_window_t window = client.create({.rect = {300, 200, 200, 100}, .colour = streamRed});
  auto run = start(parked(windowFilter(window)), configuration(100, 100));
  ASSERT_TRUE(run.has_value());

  const auto first =
      pictureWhere([](const CapturedPicture& picture) { return colourAt(picture, 50, 50) == streamRed; });
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->width(), 100);
  EXPECT_EQ(first->height(), 100);
  EXPECT_EQ(colourAt(*first, 50, 5), streamBlack) << "the aspect is kept";
  EXPECT_EQ(colourAt(*first, 50, 94), streamBlack);
  EXPECT_TRUE(frames->waitUntil([&] {
    const auto& seen = frames->statuses;
    return std::count(seen.begin(), seen.end(), FrameStatus::idle) >= 3;
  })) << "a still window gives idle frames";

  const std::size_t before = delivered();
  PixelImage blue{200, 100, 800, PixelBytes(std::vector<std::uint8_t>(80000, 0))};
  for (std::size_t byte = 0; byte < 80000; byte += 4) blue.bgra.mutableBytes()[byte] = 0xFF;
  client.draw(window, blue);
  EXPECT_NE(
      pictureWhere([](const CapturedPicture& picture) { return colourAt(picture, 50, 50) == streamBlue; }, before),
      nullptr)
      << "a change brings a picture again";

  const std::uint32_t wider[] = {300, 100};
  xcb_configure_window(client.xcb(), window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, wider);
  client.sync();
  const auto resized = pictureWhere([](const CapturedPicture& picture) {
    return colourAt(picture, 50, 30) == streamBlack && colourAt(picture, 50, 50) != streamBlack;
  });
  ASSERT_NE(resized, nullptr) << "a resized window is read anew and fitted again";
  EXPECT_EQ(resized->width(), 100);
  EXPECT_EQ(resized->height(), 100);

  stop(**run);
  frames->sampleQueue().sync([] {});
  EXPECT_EQ(frames->late, 0) << "nothing arrives once stop() has returned";
  EXPECT_TRUE(frames->stops.empty());
}

TEST_F(ScreenCaptureBackendTest, AnUnmappedWindowIsSuspendedAndAClosedOneEndsTheStreamOnce) {
  const xcb_window_t window = client.create({.rect = {100, 100, 120, 80}, .colour = streamGreen});
  auto run = start(parked(windowFilter(window)), configuration(120, 80));
  ASSERT_TRUE(run.has_value());
  ASSERT_NE(pictureWhere([](const CapturedPicture&) { return true; }), nullptr);

  client.unmap(window);
  EXPECT_TRUE(frames->waitUntil([&] { return frames->statuses.back() == FrameStatus::suspended; }));
  xcb_destroy_window(client.xcb(), window);
  client.sync();
  EXPECT_TRUE(frames->waitUntil([&] { return !frames->stops.empty(); }));

  stop(**run);
  EXPECT_EQ(frames->stops, std::vector{CaptureStopReason::sourceGone()});
}

TEST_F(ScreenCaptureBackendTest, ADisplayLeavesOurPanelsOutKeepsOurWindowsAndDrawsThePointer) {
  client.create({.rect = {0, 0, 200, 200}, .colour = streamRed, .title = "Library", .processID = ownProcess});
  ownPanel({100, 100, 200, 200}, streamGreen);
  xcb_warp_pointer(client.xcb(), XCB_NONE, client.root(), 0, 0, 0, 0, 600, 400);
  client.sync();
  const ContentFilter display = displayFilter();

  auto whole = start(parked(display), configuration(1280, 800, true));
  ASSERT_TRUE(whole.has_value());
  const auto picture = pictureWhere([](const CapturedPicture&) { return true; });
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(colourAt(*picture, 150, 150), streamRed) << "the panel over our window is left out";
  EXPECT_EQ(colourAt(*picture, 250, 250), streamBlack) << "and so over the desktop";
  bool pointerDrawn = false;
  for (int y = 395; y < 420; ++y) {
    for (int x = 595; x < 620; ++x) pointerDrawn = pointerDrawn || colourAt(*picture, x, y) != streamBlack;
  }
  EXPECT_TRUE(pointerDrawn);
  stop(**whole);

  for (const bool showsCursor : {false, true}) {
    frames = std::make_shared<StreamFrames>();
    auto area = start(parked(display), configuration(40, 40, showsCursor, CaptureRect{580, 380, 40, 40}));
    ASSERT_TRUE(area.has_value());
    const auto around = pictureWhere([](const CapturedPicture&) { return true; });
    ASSERT_NE(around, nullptr);
    bool drawn = false;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) drawn = drawn || colourAt(*around, x, y) != streamBlack;
    }
    EXPECT_EQ(drawn, showsCursor);
    stop(**area);
  }
}

TEST_F(ScreenCaptureBackendTest, EveryTickIsAFrameOrCountedAsSkippedWhenTheStreamFallsBehindOrTheHandlerHolds) {
  PacedStream paced;
  ASSERT_NO_FATAL_FAILURE(startPacedStream(paced));
  paced.tick(5);
  ASSERT_TRUE(frames->waitUntil([&] { return frames->statuses.size() >= 2; }));
  frames->sampleQueue().sync([] {});
  EXPECT_EQ(frames->statuses.size(), 2U) << "a storm of ticks gives one frame, not a burst of copies";
  EXPECT_EQ(frames->skippedTicks, 4);

  std::promise<void> opened;
  ASSERT_NO_FATAL_FAILURE(tickTenTimesWhileTheHandlerHolds(paced, opened.get_future().share()));
  opened.set_value();
  frames->sampleQueue().sync([] {});
  xcb_warp_pointer(client.xcb(), XCB_NONE, client.root(), 0, 0, 0, 0, 300, 150);
  client.sync();
  paced.tick(1);
  EXPECT_TRUE(everyTickAccountedFor(paced));
  EXPECT_GE(frames->skippedTicks, 4 + 10 - ScreenStream::framesInFlight)
      << "ticks that found the handler holding every picture it may hold are counted";
  paced.stream->stop();
}

TEST_F(ScreenCaptureBackendTest, TicksLostJustBeforeAStopAreCountedOnALastFrame) {
  PacedStream paced;
  ASSERT_NO_FATAL_FAILURE(startPacedStream(paced));

  std::promise<void> opened;
  ASSERT_NO_FATAL_FAILURE(tickTenTimesWhileTheHandlerHolds(paced, opened.get_future().share()));
  paced.tick(3);
  paced.stream->stop();
  opened.set_value();
  EXPECT_TRUE(everyTickAccountedFor(paced))
      << "every tick is a frame or counted, also those that got nothing before the stop";
  EXPECT_EQ(frames->statuses.back(), FrameStatus::idle) << "the last frame, for the newest tick, has no new picture";
}

// Our panels that show after the display was chosen: the status item just after the choice, controls
// and notices during the recording, under a window manager inside the frame it puts around them.
TEST_F(ScreenCaptureBackendTest, OurPanelsThatShowAfterTheChoiceStayOutOfADisplay) {
  enum class Shown { beforeTheStart, duringTheRecording, markedWhileShown };
  PixelImage blue{100, 100, 400, PixelBytes(std::vector<std::uint8_t>(40000, 0))};
  for (std::size_t byte = 0; byte < 40000; byte += 4) blue.bgra.mutableBytes()[byte] = 0xFF;
  // Where a window's inside shows on the screen, a manager's frame around it or not.
  const auto middleOf = [&](xcb_window_t window, int size) {
    const XcbReply<xcb_translate_coordinates_reply_t> placed(xcb_translate_coordinates_reply(
        client.xcb(), xcb_translate_coordinates(client.xcb(), window, client.root(), 0, 0), nullptr));
    EXPECT_NE(placed, nullptr);
    return std::pair{placed->dst_x + size / 2, placed->dst_y + size / 2};
  };
  for (const bool managed : {false, true}) {
    if (managed) server.startWindowManager();
    for (const Shown shown : {Shown::beforeTheStart, Shown::duringTheRecording, Shown::markedWhileShown}) {
      SCOPED_TRACE(::testing::Message() << "managed " << managed << ", case " << static_cast<int>(shown));
      frames = std::make_shared<StreamFrames>();
      // Another program's window: the picture after it turns blue was read after the panel showed.
      const xcb_window_t witness =
          client.create({.rect = {800, 500, 100, 100}, .colour = streamRed, .processID = otherProcess});
      const ContentFilter display = displayFilter();
      const xcb_window_t panel = client.create(
          {.rect = {100, 100, 200, 200}, .colour = streamGreen, .processID = ownProcess, .mapped = false});
      if (shown != Shown::markedWhileShown) client.setCardinals(panel, marker, {1});
      if (shown == Shown::beforeTheStart) client.map(panel);

      auto run = start(parked(display), configuration(1280, 800));
      ASSERT_TRUE(run.has_value());
      ASSERT_NE(pictureWhere([](const CapturedPicture&) { return true; }), nullptr);
      if (shown != Shown::beforeTheStart) client.map(panel);
      const auto [panelX, panelY] = middleOf(panel, 200);
      const auto isOnPicture = [&](const CapturedPicture& picture) {
        return colourAt(picture, panelX, panelY) == streamGreen;
      };
      if (shown == Shown::markedWhileShown) {
        ASSERT_NE(pictureWhere(isOnPicture), nullptr) << "an unmarked window of ours is recorded";
        client.setCardinals(panel, marker, {1});
      }
      client.draw(witness, blue);
      const auto [witnessX, witnessY] = middleOf(witness, 100);
      bool panelSeen = false;
      const auto later = pictureWhere([&](const CapturedPicture& picture) {
        if (shown != Shown::markedWhileShown) panelSeen = panelSeen || isOnPicture(picture);
        return colourAt(picture, witnessX, witnessY) == streamBlue;
      });
      ASSERT_NE(later, nullptr);
      EXPECT_FALSE(isOnPicture(*later));
      EXPECT_FALSE(panelSeen) << "no picture shows the panel once it is mapped";
      stop(**run);
      xcb_destroy_window(client.xcb(), panel);
      xcb_destroy_window(client.xcb(), witness);
      client.sync();
    }
  }
}

TEST_F(ScreenCaptureBackendTest, ATargetThatIsNotThereIsUnavailableBeforeAnythingStarts) {
  const xcb_window_t closed = client.create({.rect = {0, 0, 50, 50}});
  xcb_destroy_window(client.xcb(), closed);
  client.sync();
  ContentFilter unplugged = displayFilter();
  std::get<ContentFilter::Display>(unplugged.content).filter.display.description.id = DisplayID{12345};
  VideoSource forgotten;
  forgotten.id = Uuid::random();

  for (const VideoSource& source : {forgotten, parked(windowFilter(closed)), parked(unplugged)}) {
    EXPECT_EQ(start(source, configuration(50, 50)), unexpected(WindowCaptureError::sourceUnavailable()));
  }
  frames->sampleQueue().sync([] {});
  EXPECT_TRUE(frames->statuses.empty());
}

}  // namespace
}  // namespace quorvel::testing
