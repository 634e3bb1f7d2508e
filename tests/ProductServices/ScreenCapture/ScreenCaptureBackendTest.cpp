#include "ProductServices/ScreenCapture/ScreenCaptureBackend.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <string>
#include <thread>

#include "MovieFiles/MovieFrameDecoder.h"
#include "ProductServices/ScreenCapture/ScreenStream.h"
#include "ProductServices/X11/LiveDisplayLister.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Desktop/XcbReply.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "ScreenCapture/StreamFrames.h"
#include "SourceCatalog/Live/LiveProcessInfoProvider.h"
#include "Support/Eventually.h"
#include "Support/X11/AnimatedWindow.h"
#include "UnderstandingLive/RunToEnd.h"
#include "VideoCapture/Doubles/ForwardingMovieEncoding.h"
#include "VideoCapture/FFmpegMovieEncoding.h"
#include "VideoCapture/VideoWriterPipeline.h"
#include "X11/ScreenFixture.h"

namespace quorvel::testing {
namespace {

constexpr std::uint32_t streamBlack = 0x000000;
constexpr std::uint32_t streamRed = 0xFF0000;
constexpr std::uint32_t streamGreen = 0x00FF00;
constexpr std::uint32_t streamBlue = 0x0000FF;

// The movie encoding of recordings, whose video track has no room while the test holds it.
class RoomHeldEncoding final : public ForwardingMovieEncoding {
 public:
  using ForwardingMovieEncoding::ForwardingMovieEncoding;

  void holdRoom(bool held) { held_ = held; }

  bool isReady(MovieTrack track) const override {
    return !(track == MovieTrack::video && held_) && forwarded().isReady(track);
  }

 private:
  std::atomic<bool> held_ = false;
};

// Hands a stream's frames to the movie writer, counting them, so that a test knows which ticks it has had.
class CountedWriterFrames final : public CaptureSampleHandling {
 public:
  explicit CountedWriterFrames(std::shared_ptr<VideoWriterPipeline> writer) : writer_(std::move(writer)) {}

  SerialExecutor& sampleQueue() override { return writer_->sampleQueue(); }
  void captureDidOutputFrame(const CapturedFrame& frame) override {
    writer_->captureDidOutputFrame(frame);
    if (frame.picture) ++pictures;
    accountedTicks += 1 + frame.skippedTicks;
  }
  void captureDidOutputAudio(const CapturedAudio&) override {}
  void captureDidStop(const CaptureStopReason&) override {}

  std::atomic<std::int64_t> pictures = 0;
  std::atomic<std::int64_t> accountedTicks = 0;

 private:
  std::shared_ptr<VideoWriterPipeline> writer_;
};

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

  // Opens and starts a display stream, or one of an area of it, that delivers to `handler`: small pictures,
  // or the display's own pixels.
  // `compositor`: the application's watcher of the compositing manager, where the test has one.
  void openPacedStream(PacedStream& paced, std::shared_ptr<CaptureSampleHandling> handler, bool showsCursor,
                       std::optional<CaptureRect> area = std::nullopt, bool wholeSize = false,
                       std::shared_ptr<const CompositorFrames> compositor = nullptr) {
    ScreenStream::Settings settings;
    settings.width = wholeSize ? 1280 : 320;
    settings.height = wholeSize ? 800 : 200;
    settings.showsCursor = showsCursor;
    settings.area = area;
    settings.panelMarkerAtom = marker;
    settings.compositor = std::move(compositor);
    auto stream = ScreenStream::open(server.display(), displayFilter(), settings, std::move(handler));
    ASSERT_TRUE(stream.has_value());
    paced.stream = std::move(*stream);
    FileDescriptor pace(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    paced.ticks = pace.get();
    paced.stream->start(std::move(pace));
  }

  // The same with the pointer shown, waiting for its first tick's frame.
  void startPacedStream(PacedStream& paced) {
    ASSERT_NO_FATAL_FAILURE(openPacedStream(paced, frames, true));
    paced.tick(1);
    ASSERT_TRUE(frames->waitUntil([&] { return frames->statuses.size() == 1; }));
  }

  // Holds the frame handler and ticks ten times while the pointer moves (each tick a new picture), until
  // the stream has read every tick; `freed` lets the handler go.
  void tickTenTimesWhileTheHandlerHolds(PacedStream& paced, std::shared_future<void> freed) {
    frames->sampleQueue().async([freed] { freed.wait(); });
    for (std::int16_t step = 0; step < 10; ++step) {
      xcb_warp_pointer(client.xcb(), XCB_NONE, client.root(), 0, 0, 0, 0, static_cast<std::int16_t>(20 + 9 * step), 30);
      client.sync();
      paced.tick(1);
    }
    pollfd unread{paced.ticks, POLLIN, 0};
    ASSERT_TRUE(eventually([&] { return poll(&unread, 1, 0) == 0; })) << "the stream never read its ticks: it hung";
  }

  bool everyTickAccountedFor(const PacedStream& paced) {
    return frames->waitUntil(
        [&] { return static_cast<std::int64_t>(frames->statuses.size()) + frames->skippedTicks == paced.written; });
  }

  long pictures() {
    long count = 0;
    frames->waitUntil([&] {
      count = std::count(frames->statuses.begin(), frames->statuses.end(), FrameStatus::complete);
      return true;
    });
    return count;
  }

  bool tick(PacedStream& paced) {
    paced.tick(1);
    return everyTickAccountedFor(paced);
  }

  // A change reaches the stream as an event of its own: the ticks go on until a picture came after it.
  bool tickUntilNewPicture(PacedStream& paced) {
    const long before = pictures();
    for (int ticks = 0; ticks < 100 && pictures() == before; ++ticks) {
      if (!tick(paced)) return false;
    }
    return pictures() > before;
  }

  // Until a tick finds nothing changed: the stream's start and its compositions change the screen too.
  bool tickUntilIdle(PacedStream& paced) {
    for (int ticks = 0; ticks < 100; ++ticks) {
      const long before = pictures();
      if (!tick(paced)) return false;
      if (pictures() == before) return true;
    }
    return false;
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
  client.fill(window, 200, 100, streamBlue);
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

// A display's stream reads the screen only when it changed, so a new picture the encoder had no room for
// stays the screen's picture until the next change: the movie shows it from the next frame that finds
// room, and ends on it when the recording stops before.
TEST_F(ScreenCaptureBackendTest, AChangeTheEncoderHadNoRoomForIsInTheMovieFromTheNextFrameAndAtItsEnd) {
  setRootBackground(XCB_CW_BACK_PIXEL, streamBlue);
  TemporaryFolder folder;
  const std::filesystem::path movie = folder / "Screen.mov";
  VideoWriterRequest request;
  request.url = movie;
  request.format = {VideoCodec::h264, VideoFrameRate::fps30, VideoResolution::native};
  request.width = 320;
  request.height = 200;
  request.events = [](VideoWriterEvent) {};
  request.stopped = [](CaptureStopReason) {};
  auto opened =
      FFmpegMovieEncoding::open(FileDescriptor(::open(movie.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)),
                                {.format = request.format, .width = 320, .height = 200});
  ASSERT_TRUE(opened.has_value());
  auto encoding = std::make_unique<RoomHeldEncoding>(std::move(*opened));
  RoomHeldEncoding& room = *encoding;
  auto writer = std::make_shared<VideoWriterPipeline>(request, std::move(encoding), nullptr);
  auto counted = std::make_shared<CountedWriterFrames>(writer);
  PacedStream paced;
  ASSERT_NO_FATAL_FAILURE(openPacedStream(paced, counted, false));
  const auto tick = [&] {
    paced.tick(1);
    return eventually([&] { return counted->accountedTicks == paced.written; });
  };
  // A change reaches the stream as an event of its own: the ticks go on until a picture came after it.
  const auto tickUntilNewPicture = [&] {
    const std::int64_t before = counted->pictures;
    for (int ticks = 0; ticks < 100 && counted->pictures == before; ++ticks) {
      if (!tick()) return false;
    }
    return counted->pictures > before;
  };
  ASSERT_TRUE(tickUntilNewPicture());

  room.holdRoom(true);
  setRootBackground(XCB_CW_BACK_PIXEL, streamRed);
  ASSERT_TRUE(tickUntilNewPicture());
  room.holdRoom(false);
  for (int still = 0; still < 3; ++still) ASSERT_TRUE(tick());

  room.holdRoom(true);
  setRootBackground(XCB_CW_BACK_PIXEL, streamGreen);
  ASSERT_TRUE(tickUntilNewPicture());
  paced.stream->stop();
  ASSERT_TRUE(::quorvel::testing::runToEnd(writer->finish()).wroteVideo);

  auto decoder = MovieFrameDecoder::open(movie);
  ASSERT_TRUE(decoder.has_value());
  std::vector<std::uint32_t> shown;
  for (;;) {
    auto frame = decoder->frameAtOrAfter(0);
    ASSERT_TRUE(frame.has_value());
    if (!*frame) break;
    const PixelImage& image = (*frame)->image;
    const std::uint8_t* pixel = image.bgra.bytes().data() + image.height / 2 * image.bytesPerRow + image.width / 2 * 4;
    // The colour that was set nearest to the decoded one.
    const auto distance = [&](std::uint32_t colour) {
      const auto apart = [](int set, int decoded) { return (set - decoded) * (set - decoded); };
      return apart(static_cast<int>(colour >> 16), pixel[2]) + apart(static_cast<int>((colour >> 8) & 0xFF), pixel[1]) +
             apart(static_cast<int>(colour & 0xFF), pixel[0]);
    };
    const std::uint32_t nearest = std::ranges::min(std::vector{streamBlue, streamRed, streamGreen}, {}, distance);
    if (shown.empty() || shown.back() != nearest) shown.push_back(nearest);
  }
  EXPECT_EQ(shown, (std::vector{streamBlue, streamRed, streamGreen}))
      << "the screen's colours in the movie's order, each as long as it lasted";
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

// Where no desktop program publishes the root's background, the server paints it for the places our
// panel hides. That painting is a window of its own, made once and kept off the screen: a still
// screen gives no new picture, and a background set anew shows in the next one, beneath the panel too.
TEST_F(ScreenCaptureBackendTest, AStillScreenWithOurPanelStaysIdleAndANewRootBackgroundShowsInTheNextPicture) {
  // Translucent, as our panels are, and two of them apart (the status item and a control panel), so that
  // the stretch beneath both shows the root between them.
  for (const PixelRect rect : {PixelRect{100, 100, 200, 200}, PixelRect{900, 500, 200, 200}}) {
    const xcb_window_t panel = client.create(
        {.rect = rect, .colour = 0x80008000, .overrideRedirect = true, .argb = true, .processID = ownProcess});
    client.setCardinals(panel, marker, {1});
  }
  client.sync();
  TestClient watcher{server.display()};
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(watcher.xcb(), watcher.root(), XCB_CW_EVENT_MASK, &mask);
  watcher.sync();
  int made = 0;
  const auto windowsMade = [&] {
    watcher.sync();
    while (xcb_generic_event_t* event = xcb_poll_for_event(watcher.xcb())) {
      const XcbReply<xcb_generic_event_t> owned(event);
      if ((event->response_type & 0x7F) == XCB_CREATE_NOTIFY) ++made;
    }
    return made;
  };
  // The whole display, and an area that holds both panels; in both pictures (320 x 200) the point
  // (50, 50) lies beneath the first panel and (200, 150) beside both.
  for (const std::optional<CaptureRect> area :
       {std::optional<CaptureRect>(), std::optional(CaptureRect{80, 80, 1120, 700})}) {
    SCOPED_TRACE(area ? "an area" : "the display");
    frames = std::make_shared<StreamFrames>();
    setRootBackground(XCB_CW_BACK_PIXEL, streamBlue);
    const int madeBefore = windowsMade();
    PacedStream paced;
    ASSERT_NO_FATAL_FAILURE(openPacedStream(paced, frames, false, area));
    // The stream's start changes the screen too (it asks for the windows' pixels to be kept off screen).
    const auto stillTicksGiveNoPicture = [&] {
      const long before = pictures();
      for (int still = 0; still < 5; ++still) {
        if (!tick(paced)) return false;
      }
      return pictures() == before;
    };

    ASSERT_TRUE(tickUntilIdle(paced)) << "each picture's composition read as a change of the screen";
    EXPECT_TRUE(stillTicksGiveNoPicture());
    EXPECT_EQ(windowsMade() - madeBefore, 1) << "the background is painted once";
    ASSERT_NE(frames->lastPicture, nullptr);
    EXPECT_EQ(colourAt(*frames->lastPicture, 50, 50), streamBlue) << "beneath the panel";

    setRootBackground(XCB_CW_BACK_PIXEL, streamRed);
    ASSERT_TRUE(tickUntilNewPicture(paced));
    EXPECT_EQ(colourAt(*frames->lastPicture, 50, 50), streamRed) << "beneath the panel";
    EXPECT_EQ(colourAt(*frames->lastPicture, 200, 150), streamRed) << "beside it";
    ASSERT_TRUE(tickUntilIdle(paced));
    EXPECT_TRUE(stillTicksGiveNoPicture());
    EXPECT_EQ(windowsMade() - madeBefore, 2);
    paced.stream->stop();
  }
}

// Our panels that show after the display was chosen: the status item just after the choice, controls
// and notices during the recording, under a window manager inside the frame it puts around them.
TEST_F(ScreenCaptureBackendTest, OurPanelsThatShowAfterTheChoiceStayOutOfADisplay) {
  enum class Shown { beforeTheStart, duringTheRecording, markedWhileShown };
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
      // Named pairs, not structured bindings: clang 14 cannot capture those in a lambda.
      const auto panelMiddle = middleOf(panel, 200);
      const auto isOnPicture = [&](const CapturedPicture& picture) {
        return colourAt(picture, panelMiddle.first, panelMiddle.second) == streamGreen;
      };
      if (shown == Shown::markedWhileShown) {
        ASSERT_NE(pictureWhere(isOnPicture), nullptr) << "an unmarked window of ours is recorded";
        client.setCardinals(panel, marker, {1});
      }
      client.fill(witness, 100, 100, streamBlue);
      const auto witnessMiddle = middleOf(witness, 100);
      bool panelSeen = false;
      const auto later = pictureWhere([&](const CapturedPicture& picture) {
        if (shown != Shown::markedWhileShown) panelSeen = panelSeen || isOnPicture(picture);
        return colourAt(picture, witnessMiddle.first, witnessMiddle.second) == streamBlue;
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

// The panels resized below lie at (100, 100), 50 high, and change between two widths.
std::uint32_t resizedPanelWidth(std::uint32_t round) { return round % 2 == 0 ? 300 : 100; }

// In a picture of the whole display.
bool showsResizedPanel(const CapturedPicture& picture) {
  for (int x = 100; x < 400; x += 10) {
    if (colourAt(picture, x, 125) == streamGreen) return true;
  }
  return false;
}

// The status item widens as a recording begins: a panel of ours that changes its size while a picture is
// read stays out of it. The panel changes as each tick comes, so that the change falls now before the
// read, now during it, now after it, and every picture counted is read while the panel changes.
TEST_F(ScreenCaptureBackendTest, APanelOfOursResizedWhileAPictureIsReadStaysOutOfIt) {
  const xcb_window_t panel = ownPanel({100, 100, 100, 50}, streamGreen);
  PacedStream paced;
  ASSERT_NO_FATAL_FAILURE(openPacedStream(paced, frames, false, std::nullopt, true));
  ASSERT_TRUE(tickUntilNewPicture(paced));
  int read = 0;
  int panelShown = 0;
  for (std::uint32_t round = 0; round < 200 && read < 40; ++round) {
    const long before = pictures();
    paced.tick(1);
    const std::uint32_t width = resizedPanelWidth(round);
    xcb_configure_window(client.xcb(), panel, XCB_CONFIG_WINDOW_WIDTH, &width);
    client.sync();
    ASSERT_TRUE(everyTickAccountedFor(paced));
    if (pictures() == before) continue;
    ++read;
    if (showsResizedPanel(*frames->lastPicture)) ++panelShown;
  }
  EXPECT_EQ(read, 40) << "pictures are read while the panel changes";
  EXPECT_EQ(panelShown, 0);
  paced.stream->stop();
}

// Another program that resizes a panel between two widths without pause until it goes, counting the
// changes the server has made.
class PanelResizer {
 public:
  PanelResizer(const std::string& display, xcb_window_t panel)
      : thread_([this, display, panel] {
          TestClient other(display);
          for (std::uint32_t round = 0; !stopped_; ++round) {
            const std::uint32_t width = resizedPanelWidth(round);
            xcb_configure_window(other.xcb(), panel, XCB_CONFIG_WINDOW_WIDTH, &width);
            other.sync();
            ++changes_;
          }
        }) {}
  ~PanelResizer() {
    stopped_ = true;
    thread_.join();
  }
  PanelResizer(const PanelResizer&) = delete;
  PanelResizer& operator=(const PanelResizer&) = delete;

  // True once the panel changed again.
  bool changedAgain() const {
    const std::int64_t before = changes_;
    return eventually([&] { return changes_ > before; });
  }

 private:
  std::atomic<bool> stopped_ = false;
  std::atomic<std::int64_t> changes_ = 0;
  std::thread thread_;
};

// A panel of ours that changes its size without pause holds no tick for as long as it changes: each tick
// still gets a picture, which leaves the panel out as best it can.
TEST_F(ScreenCaptureBackendTest, APanelOfOursResizedWithoutPauseHoldsNoTick) {
  const xcb_window_t panel = ownPanel({100, 100, 100, 50}, streamGreen);
  PacedStream paced;
  ASSERT_NO_FATAL_FAILURE(openPacedStream(paced, frames, false, std::nullopt, true));
  ASSERT_TRUE(tickUntilNewPicture(paced));
  const PanelResizer resizer(server.display(), panel);
  for (int read = 0; read < 10; ++read) {
    // On a busy machine the resizing may pause for longer than the ticks take.
    ASSERT_TRUE(resizer.changedAgain()) << "the panel stayed as it was: it hung";
    ASSERT_TRUE(tickUntilNewPicture(paced)) << "pictures are read while the panel changes";
  }
  paced.stream->stop();
}

// Under a compositing manager (picom, drawing shadows) with the root's own colour and no published
// picture: the manager draws the desktop in a fill of its own and refuses our painting of the root's
// background, and our panels leave that desktop in the pictures: the status item, which shows before
// the stream starts, where the application's captures saw it bare, and a panel opened later. The manager
// paints nothing for a window that draws beneath an opaque panel, yet the next picture shows that drawing.
TEST_F(ScreenCaptureBackendTest, UnderACompositingManagerTheDesktopShowsBeneathOurPanels) {
  setRootBackground(XCB_CW_BACK_PIXEL, 0x2C8955);
  // Another program's windows: one that our panel will cover, and one in sight.
  const xcb_window_t witness =
      client.create({.rect = {800, 500, 100, 100}, .colour = streamRed, .processID = otherProcess});
  const xcb_window_t shown =
      client.create({.rect = {100, 600, 100, 100}, .colour = streamRed, .processID = otherProcess});
  startCompositor();
  const std::uint32_t desktop = shownAt(600, 700);

  // Made at the application's launch, before our status item shows.
  const auto launched = lister();
  const LiveScreenshotCapturer captures(launched);
  ASSERT_TRUE(launched->listContent().has_value());
  ownPanel({1100, 20, 120, 40}, streamGreen);
  PacedStream paced;
  ASSERT_NO_FATAL_FAILURE(openPacedStream(paced, frames, false, std::nullopt, true));
  ASSERT_TRUE(tickUntilNewPicture(paced));
  // Over the bare desktop and over the whole window.
  ownPanel({700, 400, 300, 200}, streamGreen);
  ASSERT_TRUE(eventually([&] { return shownAt(1160, 40) == streamGreen && shownAt(750, 450) == streamGreen; }))
      << "picom never showed the panels: it hung";
  // On a busy machine the stream has read the panels' showing, and picom has drawn a frame since, before the
  // window beneath changes.
  ASSERT_TRUE(tickUntilIdle(paced));
  client.fill(shown, 100, 100, streamBlue);
  ASSERT_TRUE(eventually([&] { return shownAt(150, 650) == streamBlue; })) << "picom never drew: it hung";
  ASSERT_TRUE(tickUntilIdle(paced));
  client.fill(witness, 100, 100, streamBlue);
  ASSERT_TRUE(tickUntilNewPicture(paced)) << "the window's drawing beneath the panel was missed";
  const CapturedPicture& later = *frames->lastPicture;
  EXPECT_EQ(colourAt(later, 1160, 40), desktop) << "beneath the status item";
  EXPECT_EQ(colourAt(later, 750, 450), desktop) << "beneath the panel";
  EXPECT_EQ(colourAt(later, 850, 550), streamBlue) << "the window beneath the panel";
  paced.stream->stop();
}

// Under a manager that fades windows out, a panel of ours that closes during the recording is still on the
// screen, fading, for a third of a second: no picture holds it, while another window goes on drawing.
TEST_F(ScreenCaptureBackendTest, APanelOfOursFadingOutIsInNoPicture) {
  setRootBackground(XCB_CW_BACK_PIXEL, 0x2C8955);
  const PixelRect panelPlace{700, 400, 300, 200};
  AnimatedWindow video(server.display(), {100, 100, 96, 96}, otherProcess);
  startCompositor({"-f"});
  video.awaitDrawing();
  const std::uint32_t desktop = shownAt(600, 700);
  // Made at the application's launch; the recording's stream asks its watcher of the manager.
  const auto launched = lister();
  const LiveScreenshotCapturer captures(launched);
  const xcb_window_t panel = ownPanel(panelPlace, streamGreen);
  ASSERT_TRUE(eventually([&] { return shownAt(850, 500) == streamGreen; })) << "picom never showed the panel";
  PacedStream paced;
  ASSERT_NO_FATAL_FAILURE(openPacedStream(paced, frames, false, std::nullopt, true, captures.compositorFrames()));
  ASSERT_TRUE(tickUntilNewPicture(paced));
  client.unmap(panel);
  // A picture at every tick until the manager has drawn the place without the panel, and one after.
  std::vector<std::uint32_t> seen;
  ASSERT_TRUE(eventually([&] {
    const bool faded = shownAt(850, 500) == desktop;
    if (!tick(paced) || frames->lastPicture == nullptr) return true;
    seen.push_back(colourAt(*frames->lastPicture, 850, 500));
    return faded;
  })) << "picom never took the panel away: it hung";
  std::string colours;
  for (const std::uint32_t colour : seen) colours += " " + std::to_string(colour);
  EXPECT_EQ(std::ranges::count(seen, desktop), std::ssize(seen)) << "the pictures' colours:" << colours;
  paced.stream->stop();
}

// Without a compositing manager: what the server keeps of a window that an opaque panel of ours covers
// changes no pixel of the screen when the window draws or moves there, yet the next picture shows it.
TEST_F(ScreenCaptureBackendTest, AWindowThatChangesBeneathOurPanelIsInTheNextPicture) {
  enum class Change { drawn, moved };
  for (const Change change : {Change::drawn, Change::moved}) {
    SCOPED_TRACE(change == Change::drawn ? "drawn" : "moved");
    frames = std::make_shared<StreamFrames>();
    const xcb_window_t window =
        client.create({.rect = {800, 500, 100, 100}, .colour = streamRed, .processID = otherProcess});
    const xcb_window_t panel = ownPanel({700, 400, 300, 200}, streamGreen);
    PacedStream paced;
    ASSERT_NO_FATAL_FAILURE(openPacedStream(paced, frames, false, std::nullopt, true));
    ASSERT_TRUE(tickUntilIdle(paced));
    ASSERT_NE(frames->lastPicture, nullptr);
    ASSERT_EQ(colourAt(*frames->lastPicture, 850, 550), streamRed);
    if (change == Change::drawn) {
      client.fill(window, 100, 100, streamBlue);
    } else {
      const std::uint32_t place[] = {850, 500};
      xcb_configure_window(client.xcb(), window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
      client.sync();
    }
    ASSERT_TRUE(tickUntilNewPicture(paced)) << "the window's change beneath the panel was missed";
    const CapturedPicture& later = *frames->lastPicture;
    EXPECT_EQ(colourAt(later, 825, 550), change == Change::drawn ? streamBlue : streamBlack);
    EXPECT_EQ(colourAt(later, 925, 550), change == Change::drawn ? streamBlack : streamRed);
    paced.stream->stop();
    xcb_destroy_window(client.xcb(), panel);
    xcb_destroy_window(client.xcb(), window);
    client.sync();
  }
}

// The server keeps a resized window's pixels anew: beneath our panel, the next picture holds what the
// window drew after the resize, over all its new width.
TEST_F(ScreenCaptureBackendTest, AWindowResizedBeneathOurPanelShowsItsNewPixelsInTheNextPicture) {
  const xcb_window_t window =
      client.create({.rect = {800, 500, 100, 100}, .colour = streamRed, .processID = otherProcess});
  ownPanel({700, 400, 300, 200}, streamGreen);
  PacedStream paced;
  ASSERT_NO_FATAL_FAILURE(openPacedStream(paced, frames, false, std::nullopt, true));
  ASSERT_TRUE(tickUntilIdle(paced));
  ASSERT_NE(frames->lastPicture, nullptr);
  ASSERT_EQ(colourAt(*frames->lastPicture, 850, 550), streamRed);

  const std::uint32_t wider[] = {150, 100};
  xcb_configure_window(client.xcb(), window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, wider);
  client.fill(window, 150, 100, streamBlue);
  ASSERT_TRUE(tickUntilNewPicture(paced));
  ASSERT_TRUE(tickUntilIdle(paced));
  EXPECT_EQ(colourAt(*frames->lastPicture, 825, 550), streamBlue);
  EXPECT_EQ(colourAt(*frames->lastPicture, 925, 550), streamBlue) << "where the window grew";
  paced.stream->stop();
}

// A desktop program that sets a picture publishes its pixmap anew and shows it on the root: the next
// picture holds the new one beneath our panel as beside it.
TEST_F(ScreenCaptureBackendTest, ADesktopPicturePublishedAnewShowsBeneathOurPanelInTheNextPicture) {
  const auto publish = [&](std::uint32_t colour) {
    xcb_connection_t* xcb = client.xcb();
    const xcb_pixmap_t picture = xcb_generate_id(xcb);
    xcb_create_pixmap(xcb, 24, picture, client.root(), 1280, 800);
    const xcb_gcontext_t pen = xcb_generate_id(xcb);
    xcb_create_gc(xcb, pen, picture, XCB_GC_FOREGROUND, &colour);
    const xcb_rectangle_t whole{0, 0, 1280, 800};
    xcb_poly_fill_rectangle(xcb, picture, pen, 1, &whole);
    xcb_free_gc(xcb, pen);
    client.setProperty(client.root(), "_XROOTPMAP_ID", XCB_ATOM_PIXMAP, 32, &picture, 1);
    setRootBackground(XCB_CW_BACK_PIXMAP, picture);
  };
  publish(streamBlue);
  ownPanel({100, 100, 200, 200}, streamGreen);
  PacedStream paced;
  ASSERT_NO_FATAL_FAILURE(openPacedStream(paced, frames, false, std::nullopt, true));
  ASSERT_TRUE(tickUntilIdle(paced));
  ASSERT_NE(frames->lastPicture, nullptr);
  ASSERT_EQ(colourAt(*frames->lastPicture, 200, 200), streamBlue);

  publish(streamRed);
  ASSERT_TRUE(tickUntilNewPicture(paced));
  EXPECT_EQ(colourAt(*frames->lastPicture, 600, 600), streamRed) << "beside the panel";
  EXPECT_EQ(colourAt(*frames->lastPicture, 200, 200), streamRed) << "beneath it";
  paced.stream->stop();
}

// A compositing manager that stops while the display is recorded no longer draws the desktop: beneath our
// panel the pictures show the root's own background again, as beside it.
TEST_F(ScreenCaptureBackendTest, AManagerStoppedDuringTheRecordingLeavesTheRootsBackgroundBeneathOurPanel) {
  constexpr std::uint32_t rootColour = 0x2C8955;
  setRootBackground(XCB_CW_BACK_PIXEL, rootColour);
  startCompositor();
  const auto launched = lister();
  const LiveScreenshotCapturer captures(launched);
  ASSERT_TRUE(launched->listContent().has_value());
  ownPanel({700, 400, 300, 200}, streamGreen);
  PacedStream paced;
  ASSERT_NO_FATAL_FAILURE(openPacedStream(paced, frames, false, std::nullopt, true));
  ASSERT_TRUE(tickUntilIdle(paced));

  server.stopCompositor();
  ASSERT_TRUE(eventually([&] { return shownAt(600, 700) == rootColour; })) << "the root was never shown again";
  bool shown = false;
  for (int ticks = 0; ticks < 100 && !shown; ++ticks) {
    ASSERT_TRUE(tick(paced));
    shown = frames->lastPicture != nullptr && colourAt(*frames->lastPicture, 750, 450) == rootColour;
  }
  EXPECT_TRUE(shown) << "beneath the panel: the root's background";
  paced.stream->stop();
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
