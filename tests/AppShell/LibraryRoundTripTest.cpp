// A screenshot through the application's joins into a real library: the hand-in, the runtime's store
// and queue with the Tesseract reader, then found by the search model's searcher and listed by the
// window's browser.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "CaptureBar/Shots/SavedShot.h"
#include "LibraryIndex/Indexer/LibraryIndexer.h"
#include "LibraryIndex/Store/LibraryStore.h"
#include "PictureFiles.h"
#include "ProductServices/LibraryRuntime/LibraryHandIn.h"
#include "ProductServices/LibraryRuntime/LibraryLocations.h"
#include "ProductServices/LibraryRuntime/LibraryRuntime.h"
#include "ProductServices/LibraryRuntime/LibraryShotSink.h"
#include "ProductServices/LibraryRuntime/LibraryStoreBrowser.h"
#include "ProductServices/LibraryRuntime/LibraryStoreSearcher.h"
#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/HeldCalls.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/Eventually.h"
#include "Support/TaskEnd.h"
#include "TextPicture.h"
#include "Understanding/Doubles/FakeScreenTextReader.h"
#include "Understanding/Doubles/FakeSpeechAssets.h"
#include "Understanding/Doubles/FakeTranscriber.h"
#include "Understanding/Text/TextRecognising.h"
#include "UnderstandingLive/LiveTextRecogniser.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Runs a real LibraryRuntime over a temporary folder, with fakes for the speech readers. In one
// test a drawn picture goes in through the shot sink, and the word it carries is searched for
// after each change the browser reports, until the picture can be listed too. In the other a
// recogniser waiting at a gate keeps the runtime's stop from ending, which shows what a quit does
// when its bound runs out and how the interrupted reading returns to the journal. Tasks are
// spawned on a serial executor while the test's own thread waits for them to end.
const ProductIdentity roundTripIdentity{"Round Trip", "org.example.roundtrip"};

LibraryEnvironment::Recognisers tesseractRecognisers() {
  // The text reader is the one live part here; a still picture is handed in, so the transcriber
  // and the screen text reader can be fakes.
  return {std::make_shared<LiveTextRecogniser>(std::vector<std::string>{"en-US"}, TileLayout::large),
          std::make_shared<FakeTranscriber>(), std::make_shared<FakeScreenTextReader>(), nullptr};
}

// Hands the shot in, then searches after every change of the library until the word is found or the
// changes end.
Task<std::vector<SearchHit>> handInAndSearch(std::shared_ptr<LibraryStoreBrowser> browser,
                                             std::shared_ptr<LibraryStoreSearcher> searcher,
                                             std::shared_ptr<LibraryShotSink> sink, SavedShot shot, std::string word) {
  // The stream is taken before the shot is handed in. The other way round, the change that the
  // reading makes could pass before anyone listened, and the loop would wait for one that does not
  // come.
  AsyncStream<LibraryChanges> changes = co_await browser->changes();
  co_await sink->shotSaved(std::move(shot));
  // The first pass searches without waiting, so a reading that is already indexed is found at
  // once; later passes follow one change each.
  while (true) {
    const Expected<std::vector<SearchHit>, LibraryIndexError> hits =
        co_await searcher->search(word, LibraryFilter::all, 10);
    // A failed search is treated like one without hits: both go on to wait for the next change.
    if (hits && !hits->empty()) co_return *hits;
    const std::optional<LibraryChanges> next = co_await changes.next();
    // An ended stream gives an empty list, which the size check in the test then reports.
    if (!next) co_return {};
  }
}

class LibraryRoundTripTest : public ::testing::Test {
 protected:
  // Declared first because members are built in order and destroyed in reverse: the runtime and
  // the locations take their paths from this folder, and it must outlast them.
  testing::TemporaryFolder folder;
  SerialExecutor caller{"roundtrip.test"};
  std::shared_ptr<LibraryRuntime> runtime = std::make_shared<LibraryRuntime>(
      roundTripIdentity, LibraryEnvironment::scratch(roundTripIdentity, folder.path(), tesseractRecognisers,
                                                     std::make_shared<FakeSpeechAssets>()));
  // Needs the identity and root that the runtime was given. The pictures folder follows from both,
  // here Pictures/Round Trip below the temporary folder.
  LibraryLocations locations = LibraryLocations::under(roundTripIdentity, folder.path());
};

TEST_F(LibraryRoundTripTest, AScreenshotHandedInIsFoundAndListed) {
  // The sink, the searcher and the browser are joined to the same runtime, so what the first one
  // files is what the other two can see.
  const auto handIn = LibraryHandIn::over(runtime, LibraryHandIn::defaultPatience, globalExecutor(Priority::utility));
  const auto sink = std::make_shared<LibraryShotSink>(handIn);
  const auto searcher = std::make_shared<LibraryStoreSearcher>(runtime);
  const auto browser = std::make_shared<LibraryStoreBrowser>(runtime);

  fs::create_directories(locations.folders.pictures());
  const fs::path shotFile = locations.folders.pictures() / "Screenshot 2026-03-04 05.06.07.png";
  const testing::TextPicture picture =
      testing::drawText(900, 200, {{"Minutes of the garden club", 40, 70}, {"Seeds arrive on Friday", 40, 140}}, 24);
  testing::writeFile(shotFile, testing::pngBytes(picture.image));
  const SavedShot shot{shotFile, std::chrono::system_clock::now(), 900, 200, std::nullopt};
  // The word is drawn in the picture and is not part of the file's name, so a hit depends on the
  // text having been read.
  const std::vector<SearchHit> hits =
      testing::endedWith(spawn(caller, handInAndSearch(browser, searcher, sink, shot, "garden")), "the reading");
  // A fatal check, because front() on an empty list is undefined.
  ASSERT_EQ(hits.size(), 1U);
  EXPECT_EQ(hits.front().item.fileURL, shotFile);
  EXPECT_EQ(hits.front().source, SearchSource::shotText);

  // The hit shows that the shot is filed by now, so one listing is enough and no change has to be
  // awaited.
  const auto listed = testing::endedWith(spawn(caller, browser->items(10)), "the listing");
  ASSERT_TRUE(listed.has_value());
  ASSERT_EQ(listed->size(), 1U);
  EXPECT_EQ(listed->front().fileURL, shotFile);
  testing::endedWith(spawn(caller, runtime->stop()), "the stop");
}

// Reads no text until the test lets it, and never gives up on its own; it notes when its reading is
// cancelled meanwhile.
class HeldTextRecogniser final : public TextRecognising {
 public:
  Task<Expected<RecognisedText, UnderstandingError>> recogniseText(RecognitionImage) override {
    // The handler sets the flag and leaves the gate alone, so a cancelled reading goes on waiting
    // until releaseAll. That is what makes the runtime's stop hang.
    co_await withCancellationHandler(gate.pass(), [this] { cancelled = true; });
    co_return RecognisedText{};
  }
  HeldCalls gate;
  // Atomic because the handler may run on another thread while the test polls the flag.
  std::atomic<bool> cancelled = false;
};

TEST(LibraryRuntimeQuitTest, AStopThatHangsIsGivenUpAtItsBoundWithOneLogLine) {
  testing::TemporaryFolder folder;
  const auto reader = std::make_shared<HeldTextRecogniser>();
  // Closed before the runtime gets the reader, so that not even the first reading can slip
  // through.
  reader->gate.hold();
  const auto runtime =
      std::make_shared<LibraryRuntime>(roundTripIdentity, LibraryEnvironment::scratch(
                                                              roundTripIdentity, folder.path(),
                                                              [reader] {
                                                                // The factory hands out the reader that the test
                                                                // holds too; a new one made here would be out of the
                                                                // gate's reach.
                                                                return LibraryEnvironment::Recognisers{
                                                                    reader, std::make_shared<FakeTranscriber>(),
                                                                    std::make_shared<FakeScreenTextReader>(), nullptr};
                                                              },
                                                              std::make_shared<FakeSpeechAssets>()));
  const LibraryLocations locations = LibraryLocations::under(roundTripIdentity, folder.path());
  fs::create_directories(locations.folders.pictures());
  const fs::path shotFile = locations.folders.pictures() / "Screenshot.png";
  testing::writeFile(shotFile, testing::pngBytes(testing::drawText(200, 60, {{"held", 10, 40}}, 20).image));
  SerialExecutor caller("runtime.quit.test");
  testing::endedWith(spawn(caller, runtime->shotSaved({shotFile, std::chrono::system_clock::now(), 200, 60})),
                     "the hand-in");
  testing::endedWith(spawn(caller, runtime->start()), "the start");
  // The quit must meet a reading at the gate. Without one the stop could end within its bound and
  // no line would be logged.
  ASSERT_TRUE(testing::eventually([&] { return reader->gate.waiting() > 0; })) << "the reading never began";
  ASSERT_EQ(reader->gate.waiting(), 1U);

  const QuorvelCore::LogCapture log;
  // A tenth of a second is enough, since the reading is held until the test lets it go: the call
  // returns at its bound with the stop still under way.
  runtime->stopBeforeQuit(0.1);
  EXPECT_THAT(log.messages("ProductServices"),
              ::testing::Contains("the library had not stopped when the app quit").Times(1));

  // The stop given up on goes on behind the quit; a busy machine may not have run it yet. Once it has
  // cancelled the reading, the reading let go is put back into the journal; the queue is idle once a
  // later call went through it.
  ASSERT_TRUE(testing::eventually([&] { return reader->cancelled.load(); })) << "the stop never reached the reading";
  // Opened only after the cancellation was seen. A reading let go earlier could end as an ordinary
  // empty result, and the line awaited next might not be logged.
  reader->gate.releaseAll();
  ASSERT_TRUE(testing::eventually([&] {
    const std::vector<std::string> lines = log.messages("ProductServices");
    return std::find(lines.begin(), lines.end(), "understanding queue: shotText put back") != lines.end();
  })) << "the reading let go was never put back";
  testing::endedWith(spawn(caller, runtime->stop()), "the stop");
  // A random id belongs to no job, so nothing is cancelled; the call is made just to pass through
  // the queue.
  testing::endedWith(spawn(caller, runtime->parts().queue->cancel(Uuid::random())), "the cancel");
}

}  // namespace
}  // namespace quorvel
