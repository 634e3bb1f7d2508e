// The recorder's live side on a display of the test's own: its lookups answer from the capture bar's
// listing while that is fresh and list once more for a window the listing lacks; before they are
// pointed at the listing they list afresh; the parts made over it record the window the chooser took; and
// an area the recording model asks them for is recorded in H.264, true to the screen at whole and
// fractional display scales.
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "CaptureBar/Geometry/AreaSelection.h"
#include "ProductServices/Composition/CaptureServices.h"
#include "ProductServices/Composition/RecorderPartsMaker.h"
#include "ProductServices/Composition/RecordingServices.h"
#include "MovieFacts.h"
#include "MovieFiles/MovieFrameDecoder.h"
#include "ProductServices/Recorder/LiveRecorder.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/Desktop/XcbReply.h"
#include "QuorvelCore/Doubles/InMemorySettingsStorage.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Recording/Doubles/CollectingVideoLibrarySink.h"
#include "Recording/RecordingFeed.h"
#include "Recording/RecordingModel.h"
#include "Support/Eventually.h"
#include "Support/TaskEnd.h"
#include "X11/ScreenFixture.h"

namespace quorvel::testing {
namespace {

// Recorded for a second by the engine's own ticker; false when the recording ended before.
Task<bool> recordedASecond(AsyncStream<VideoRecorderSnapshot>& updates) {
  bool started = false;
  while (true) {
    const std::optional<VideoRecorderSnapshot> snapshot = co_await updates.next();
    if (!snapshot) co_return false;
    if (snapshot->phase == VideoRecorderPhase::recording) started = true;
    if (started && snapshot->phase == VideoRecorderPhase::idle) co_return false;
    if (started && snapshot->recordedSeconds >= 1) co_return true;
  }
}

// Squares of five pixels in many greys: a picture shifted or resampled by one pixel differs from it along
// every edge.
PixelImage greySquares(int width, int height) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width * height * 4), 0xFF);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto grey = static_cast<std::uint8_t>(48 + ((x / 5) * 73856093U ^ (y / 5) * 19349663U) % 7 * 26);
      std::uint8_t* pixel = bytes.data() + (y * width + x) * 4;
      pixel[0] = pixel[1] = pixel[2] = grey;
    }
  }
  return {width, height, width * 4, PixelBytes(std::move(bytes))};
}

double lumaOf(const std::uint8_t* bgra) { return 0.299 * bgra[2] + 0.587 * bgra[1] + 0.114 * bgra[0]; }

class LiveRecorderTest : public ScreenFixture {
 protected:
  explicit LiveRecorderTest(double pixelScale = 1)
      : capture{ProductIdentity::current(), connect(), pixelScale, std::make_shared<InMemorySettingsStorage>(), main} {}

  template <class MakeTask>
  auto onMain(MakeTask makeTask) {
    auto handle = spawn(main, std::move(makeTask));
    main.runUntilIdle();
    auto result = blockingWait(handle, std::chrono::nanoseconds(0));
    EXPECT_TRUE(result.has_value());
    return *result;
  }

  ManualExecutor main;
  CaptureServices capture;
  std::shared_ptr<LiveRecorder> recorder = std::make_shared<LiveRecorder>(RecordingServices::recorderServices(capture));
};

TEST_F(LiveRecorderTest, AFreshListingAnswersAndAWindowItLacksIsFoundAfterOneNewListing) {
  const xcb_window_t listed =
      client.create({.rect = {100, 100, 300, 200}, .title = "Listed", .processID = otherProcess});
  recorder->useListing();
  ASSERT_TRUE(capture.windows->listContent().has_value());
  const auto barListing = capture.windows->listedAt();

  const auto found = onMain([&] { return recorder->findWindow(listed); });
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->title, "Listed");
  EXPECT_EQ(capture.windows->listedAt(), barListing);

  const xcb_window_t opened = client.create({.rect = {500, 100, 300, 200}, .title = "Opened later"});
  const auto later = onMain([&] { return recorder->findWindow(opened); });
  ASSERT_TRUE(later.has_value());
  EXPECT_EQ(later->title, "Opened later");
  EXPECT_GT(*capture.windows->listedAt(), *barListing);

  EXPECT_EQ(onMain([&] { return recorder->findWindow(0x7fffff); }), std::nullopt);
}

TEST_F(LiveRecorderTest, ADisplayComesWithUsAndEveryWindowOfOursFromTheListing) {
  const xcb_window_t ours = client.create({.rect = {100, 100, 300, 200}, .processID = ownProcess});
  const xcb_window_t panel = ownPanel({500, 100, 100, 50}, 0x00FF00);
  client.create({.rect = {100, 400, 300, 200}, .processID = otherProcess});
  recorder->useListing();
  ASSERT_TRUE(capture.windows->listContent().has_value());
  const DisplayID primary = capture.windows->content()->displays.front().description.id;

  const auto listing = onMain([&] { return recorder->findDisplay(primary.rawValue); });
  ASSERT_TRUE(listing.has_value());
  EXPECT_EQ(listing->display.description.id, primary);
  EXPECT_EQ(
      listing->applications,
      (std::vector{LiveContentLookup::Application{static_cast<std::int32_t>(ownProcess), capture.identity.name}}));
  std::vector<std::uint32_t> windows;
  for (const ContentWindow& window : listing->windows) windows.push_back(window.id.rawValue);
  EXPECT_EQ(windows, (std::vector<std::uint32_t>{panel, ours}));
}

TEST_F(LiveRecorderTest, BeforeTheListingIsUsedEveryQuestionListsAfresh) {
  const xcb_window_t window = client.create({.rect = {100, 100, 300, 200}, .title = "Fresh"});
  const auto found = onMain([&] { return recorder->findWindow(window); });
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->title, "Fresh");
  EXPECT_EQ(capture.windows->listedAt(), std::nullopt);
}

TEST_F(LiveRecorderTest, ThePartsRecordTheWindowTheChooserTook) {
  TemporaryFolder folder;
  const xcb_window_t window = client.create({.rect = {100, 100, 320, 240}, .colour = 0x3366CC, .title = "Recorded"});
  auto sink = std::make_shared<CollectingVideoLibrarySink>();
  RecorderPartsMaker maker(capture, server.display(), *recorder);
  const RecorderParts parts = maker.make(folder / "Journals", RecordingFeed::make(sink));
  ASSERT_TRUE(parts.engine && parts.chooser && parts.settings && parts.microphone && parts.screenRecording);
  const WindowChoice choice = onMain([&] { return parts.chooser->chooseWindowWithID(window); });
  ASSERT_EQ(choice.kind, WindowChoice::Kind::chosen);

  VideoRecordingRequest request;
  request.source = *choice.source;
  request.format = {VideoCodec::h264, VideoFrameRate::fps30, VideoResolution::p720};
  request.sound = VideoSoundSource::none();
  request.libraryRoot = folder / "Library";
  request.createsLibraryFolder = true;
  auto updates = parts.engine->updates();
  endedWith(spawn(globalExecutor(), [&] { return parts.engine->start(request); }), "starting the recording");
  EXPECT_TRUE(endedWith(spawn(globalExecutor(), [&] { return recordedASecond(updates); }), "the wait for a second"))
      << "the recording ended before it had recorded a second";
  endedWith(spawn(globalExecutor(), [&] { return parts.engine->stop(); }), "stopping the recording");
  ASSERT_EQ(sink->videos().size(), 1u);
  EXPECT_EQ(sink->videos().front().source, request.source);
  EXPECT_TRUE(std::filesystem::exists(sink->videos().front().fileURL));
}

// Areas in device pixels, recorded at a display scale.
struct AreaRecordingCase {
  const char* name;
  double pixelScale;
  std::vector<PixelRect> areas;
};

void PrintTo(const AreaRecordingCase& recorded, std::ostream* os) { *os << recorded.name; }

class LiveAreaRecordingTest : public LiveRecorderTest, public ::testing::WithParamInterface<AreaRecordingCase> {
 protected:
  LiveAreaRecordingTest() : LiveRecorderTest(GetParam().pixelScale) {}
};

// The model's request over the live parts, as the capture bar makes it for an area dragged between
// device pixels: in H.264, the writer's encoding; the movie shows the area from its top-left corner pixel
// for pixel, an odd last column or row left out of its even size, with no black line. Codec error is
// allowed; a shift by one pixel, a resampled picture or a black line is not.
TEST_P(LiveAreaRecordingTest, AnAreaIsRecordedAsH264AndShowsTheScreenPixelForPixel) {
  const double scale = GetParam().pixelScale;
  TemporaryFolder folder;
  // The root's background, which the server paints itself: it stays on the screen whatever the
  // recording asks of the windows.
  const xcb_pixmap_t squares = xcb_generate_id(client.xcb());
  xcb_create_pixmap(client.xcb(), 24, squares, client.root(), 640, 480);
  client.draw(squares, greySquares(640, 480));
  setRootBackground(XCB_CW_BACK_PIXMAP, squares);
  // Ours, which a display recording finds among the listed programs before it records.
  client.create({.rect = {900, 600, 100, 100}, .processID = ownProcess});
  xcb_warp_pointer(client.xcb(), XCB_NONE, client.root(), 0, 0, 0, 0, 1200, 700);
  client.sync();
  ASSERT_TRUE(capture.windows->listContent().has_value());
  const DisplayDescription display = capture.windows->content()->displays.at(0).description;
  RecorderPartsMaker maker(capture, server.display(), *recorder);
  auto feed = RecordingFeed::make(std::make_shared<CollectingVideoLibrarySink>());
  RecorderParts parts = maker.make(folder / "Journals", feed);
  auto model = RecordingModel::make(
      main, {parts.engine, parts.chooser, feed, parts.settings, parts.microphone, parts.screenRecording},
      {folder / "Library", true}, true);
  const auto untilOnMain = [&](auto holds) {
    return eventually([&] {
      main.runUntilIdle();
      return holds();
    });
  };

  for (const PixelRect& pixels : GetParam().areas) {
    SCOPED_TRACE(::testing::Message() << pixels.width << "x" << pixels.height << " at " << pixels.x << ", "
                                      << pixels.y);
    AreaSelection selection;
    selection.pointerDown({static_cast<double>(pixels.x) / scale, static_cast<double>(pixels.y) / scale}, display);
    selection.pointerDragged({static_cast<double>(pixels.maxX()) / scale, static_cast<double>(pixels.maxY()) / scale});
    selection.pointerUp();
    ASSERT_TRUE(selection.rect.has_value());
    const ScreenRect& rect = *selection.rect;
    const RecordingRequest request{
        RecordingRequest::Target::areaOf(display.id.rawValue, {rect.x, rect.y, rect.width, rect.height})};
    const TaskHandle<void> starting = spawn(main, [&] { return model->start(request); });
    ASSERT_TRUE(untilOnMain([&] {
      const RecordingState& state = model->state();
      return state.kind != RecordingState::Kind::starting &&
             (state.kind != RecordingState::Kind::recording || state.progress->elapsedSeconds >= 0.5);
    })) << "the recording never started: it hung";
    ASSERT_EQ(model->state().kind, RecordingState::Kind::recording);
    const TaskHandle<void> stopping = spawn(main, [&] { return model->stop(); });
    ASSERT_TRUE(untilOnMain([&] { return !model->state().isBusy(); })) << "the recording never finished: it hung";
    ASSERT_EQ(model->state().kind, RecordingState::Kind::finished);
    const std::filesystem::path movie = model->state().movie->fileURL;
    model->dismiss();

    const auto tracks = movieFacts(movie);
    ASSERT_TRUE(tracks.has_value());
    ASSERT_FALSE(tracks->empty());
    const TrackFacts& video = tracks->front();
    EXPECT_EQ(video.codec, "h264");
    const int width = static_cast<int>(pixels.width) / 2 * 2;
    const int height = static_cast<int>(pixels.height) / 2 * 2;
    ASSERT_EQ(video.width, width);
    ASSERT_EQ(video.height, height);

    auto decoder = MovieFrameDecoder::open(movie);
    ASSERT_TRUE(decoder.has_value());
    auto first = decoder->frameAtOrAfter(0);
    ASSERT_TRUE(first.has_value() && first->has_value());
    const PixelImage& recorded = (*first)->image;
    const XcbReply<xcb_get_image_reply_t> screen(
        xcb_get_image_reply(client.xcb(),
                            xcb_get_image(client.xcb(), XCB_IMAGE_FORMAT_Z_PIXMAP, client.root(),
                                          static_cast<std::int16_t>(pixels.x), static_cast<std::int16_t>(pixels.y),
                                          static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), ~0U),
                            nullptr));
    ASSERT_NE(screen, nullptr);
    const std::uint8_t* screenBytes = xcb_get_image_data(screen.get());
    double squaredError = 0;
    std::vector<double> columnError(static_cast<std::size_t>(width), 0);
    std::vector<double> rowError(static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const double apart = lumaOf(recorded.bgra.bytes().data() + y * recorded.bytesPerRow + x * 4) -
                             lumaOf(screenBytes + (y * width + x) * 4);
        squaredError += apart * apart;
        columnError[static_cast<std::size_t>(x)] += std::abs(apart) / height;
        rowError[static_cast<std::size_t>(y)] += std::abs(apart) / width;
      }
    }
    const double psnr = 10 * std::log10(255.0 * 255.0 / std::max(squaredError / (width * height), 1e-9));
    // The codec's error here: about 35 dB, and up to 13 on a row's or column's average. A picture shifted
    // or resampled by a pixel: below 20 dB; a black line: about 130 on its average.
    EXPECT_GE(psnr, 30) << "luma PSNR against the screen";
    EXPECT_LT(std::ranges::max(columnError), 30)
        << "column " << std::ranges::max_element(columnError) - columnError.begin() << " is black or off";
    EXPECT_LT(std::ranges::max(rowError), 30)
        << "row " << std::ranges::max_element(rowError) - rowError.begin() << " is black or off";
  }
  // The engine's end ends the updates the model follows; the follower then finishes on the main executor.
  model.reset();
  parts = {};
  main.runUntilIdle();
}

// At 125 % and 175 % the first areas' sides, carried through points, come back a hair under their count
// of pixels (e.g. 194 pixels from 36 at 175 %: 193.99999...).
INSTANTIATE_TEST_SUITE_P(
    Scales, LiveAreaRecordingTest,
    ::testing::Values(
        AreaRecordingCase{
            "At100", 1, {{101, 51, 161, 121}, {37, 200, 161, 120}, {300, 7, 240, 121}, {100, 50, 160, 120}}},
        AreaRecordingCase{"At125", 1.25, {{8, 36, 166, 128}, {101, 51, 161, 121}}},
        AreaRecordingCase{"At175", 1.75, {{36, 43, 194, 208}, {601, 201, 240, 181}, {101, 51, 161, 121}}}),
    [](const ::testing::TestParamInfo<AreaRecordingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::testing
