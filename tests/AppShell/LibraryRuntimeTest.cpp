// The library runtime on a scratch library: what it builds and when, and what its sinks hand on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "CaptureBar/Series/SavedSeries.h"
#include "CaptureBar/Shots/SavedShot.h"
#include "GatedIngest.h"
#include "LibraryIndex/Doubles/InMemoryItemTags.h"
#include "LibraryIndex/Store/LibraryStore.h"
#include "ProductServices/Composition/LibraryRecorderFollowing.h"
#include "ProductServices/LibraryRuntime/LibraryHandIn.h"
#include "ProductServices/LibraryRuntime/LibraryLocations.h"
#include "ProductServices/LibraryRuntime/LibraryRuntime.h"
#include "ProductServices/LibraryRuntime/LibrarySeriesSink.h"
#include "ProductServices/LibraryRuntime/LibraryShotSink.h"
#include "ProductServices/LibraryRuntime/LibraryStoreBrowser.h"
#include "QuorvelCore/Concurrency/HeldCalls.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Recording/RecordingFeed.h"
#include "Support/Eventually.h"
#include "Support/HeldPoolThreads.h"
#include "Support/TaskEnd.h"
#include "Understanding/Jobs/GatedReaders.h"
#include "Understanding/Doubles/FakeScreenTextReader.h"
#include "Understanding/Doubles/FakeSpeechAssets.h"
#include "Understanding/Doubles/FakeTextRecogniser.h"
#include "Understanding/Doubles/FakeTranscriber.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Checks LibraryRuntime from its first use to its stop, and what reaches it through the sinks, the
// browser and the recorder's feed. The fixture makes a runtime over a temporary folder without
// starting it; tests that need a reading under way make a second one with a transcriber they can
// hold. Files are written into the library's folders and handed in by tasks on a serial executor,
// and the outcome is read from the store, the queue, the journal, the log or the disk. Work that
// goes on behind a call is polled for instead of assumed done.
const ProductIdentity runtimeIdentity{"Runtime App", "org.example.runtime"};

class LibraryRuntimeTest : public ::testing::Test {
 protected:
  // Static, so that it can be passed as the plain function from which the environment gets its
  // readers.
  static LibraryEnvironment::Recognisers fakeRecognisers() {
    return {std::make_shared<FakeTextRecogniser>(), std::make_shared<FakeTranscriber>(),
            std::make_shared<FakeScreenTextReader>(), nullptr};
  }

  // Blocks the calling thread until the task has ended on `caller`. It must therefore not be used
  // from work running on `caller`, which would wait for itself.
  template <class T>
  T run(Task<T> task, std::string_view what) {
    return testing::endedWith(spawn(caller, std::move(task)), what);
  }

  // A started runtime that transcribes with `transcriber`, and a movie handed in to it.
  std::shared_ptr<LibraryRuntime> transcribingRuntime(const std::shared_ptr<Transcribing>& transcriber) {
    // The lambda keeps the transcriber by value, so the runtime's reader is the very object on
    // which the test counts or releases calls.
    const auto recognisers = [transcriber] {
      return LibraryEnvironment::Recognisers{std::make_shared<FakeTextRecogniser>(), transcriber,
                                             std::make_shared<FakeScreenTextReader>(), nullptr};
    };
    // A second runtime over the folder that the fixture's own runtime is set up for. Tests using
    // this one leave the fixture's untouched, so it builds nothing and the two do not meet over
    // the same files.
    const auto made = std::make_shared<LibraryRuntime>(
        runtimeIdentity,
        LibraryEnvironment::scratch(runtimeIdentity, folder.path(), recognisers, std::make_shared<FakeSpeechAssets>()));
    run(made->start(), "the start");
    const LibraryLocations locations = LibraryLocations::under(runtimeIdentity, folder.path());
    fs::create_directories(locations.folders.movies());
    const fs::path movie = locations.folders.movies() / "Recording.mov";
    { std::ofstream(movie) << "not really a movie"; }
    // The scope around the stream has closed it, so the file is complete on disk before the
    // runtime hears of it.
    run(made->recordingSaved({Uuid::random(), movie, std::chrono::system_clock::now(), 3}), "the hand-in");
    return made;
  }

  // Comes before the runtime, whose environment is made from this path; being destroyed last, the
  // folder outlives the runtime member.
  testing::TemporaryFolder folder;
  SerialExecutor caller{"runtime.test"};
  std::shared_ptr<LibraryRuntime> runtime = std::make_shared<LibraryRuntime>(
      runtimeIdentity, LibraryEnvironment::scratch(runtimeIdentity, folder.path(), fakeRecognisers,
                                                   std::make_shared<FakeSpeechAssets>()));
};

// Holds each transcription until released, cancelled or not, as a transcriber deep in a piece of work that
// looks at cancellation only between pieces.
class HeldTranscriber final : public Transcribing {
 public:
  HeldCalls calls;

  // Holding from construction on means that the first transcription is caught too, however soon
  // the runtime begins it.
  HeldTranscriber() { calls.hold(); }
  Task<Expected<TranscriptionOutcome, UnderstandingError>> transcribe(std::filesystem::path,
                                                                      std::optional<std::string>) override {
    co_await calls.pass();
    // Once released, the call succeeds with an empty transcript, even if it was cancelled while it
    // waited.
    co_return Transcript{};
  }
};

// Both ways of stopping are tried, the awaited one and the one bounded in seconds. The empty root
// shows that not even the Support folder was created.
TEST_F(LibraryRuntimeTest, StoppingARuntimeNeverUsedBuildsNothingAndLeavesTheRootEmpty) {
  run(runtime->stop(), "the stop");
  runtime->stopBeforeQuit(2);
  EXPECT_FALSE(runtime->isBuilt());
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST_F(LibraryRuntimeTest, ThePartsAreBuiltOnceForThreadsAskingTogether) {
  // Sized before the threads start, so the references they hold stay valid. Each thread writes its
  // own element, and the joins come before the first read, so no lock is needed.
  std::vector<LibraryRuntime::Parts> seen(4);
  std::vector<std::thread> threads;
  for (LibraryRuntime::Parts& parts : seen) threads.emplace_back([this, &parts] { parts = runtime->parts(); });
  for (std::thread& thread : threads) thread.join();
  for (const LibraryRuntime::Parts& parts : seen) {
    // Had two threads each built a set of parts, at least one entry would differ from the first.
    EXPECT_EQ(parts.store, seen.front().store);
    EXPECT_EQ(parts.queue, seen.front().queue);
    EXPECT_EQ(parts.indexer, seen.front().indexer);
  }
  // The mask leaves the nine permission bits and drops others, such as a set-group bit inherited
  // from the parent folder. What remains must be exactly 0700.
  EXPECT_EQ(fs::status(folder / "Support").permissions() & fs::perms::all, fs::perms::owner_all)
      << "the index and journal folder is private";
}

// There is no call to start() here: the hand-in by itself has to build the parts and open the
// store.
TEST_F(LibraryRuntimeTest, AShotHandedInBeforeTheStartIsFiled) {
  const LibraryLocations locations = LibraryLocations::under(runtimeIdentity, folder.path());
  fs::create_directories(locations.folders.pictures());
  const fs::path shot = locations.folders.pictures() / "Screenshot.png";
  { std::ofstream(shot) << "not really a picture"; }

  // The file holds plain text and its 10 by 10 size is made up, which is enough because filing is
  // tested here and not reading.
  run(runtime->shotSaved({shot, std::chrono::system_clock::now(), 10, 10}), "the hand-in");
  const auto listed = run(runtime->parts().store->items(LibraryFilter::all, 10, 0), "the listing");
  ASSERT_TRUE(listed.has_value());
  ASSERT_EQ(listed->size(), 1U);
  EXPECT_EQ(listed->front().fileURL, shot);
  run(runtime->stop(), "the stop");
}

TEST_F(LibraryRuntimeTest, StoppingAtQuitClosesTheIndexSoThatNoLogStaysBesideIt) {
  const LibraryLocations locations = LibraryLocations::under(runtimeIdentity, folder.path());
  fs::create_directories(locations.folders.pictures());
  const fs::path shot = locations.folders.pictures() / "Screenshot.png";
  { std::ofstream(shot) << "not really a picture"; }
  run(runtime->shotSaved({shot, std::chrono::system_clock::now(), 10, 10}), "the hand-in");
  // SQLite keeps its write-ahead log beside the database under the same name with "-wal" added.
  // Appending with += gives Library.sqlite-wal, where the / operator would give a file inside a
  // folder of that name.
  fs::path writeAhead = locations.databaseFile;
  writeAhead += "-wal";
  // Without this the last check would prove nothing, as the log might not have existed at all.
  ASSERT_TRUE(fs::exists(writeAhead));

  // A bound only a hang reaches: what a stop that ends leaves is the matter here.
  runtime->stopBeforeQuit(std::chrono::duration<double>(testing::patience).count());
  // SQLite removes the log when the last connection closes cleanly, so its absence shows that the
  // store was closed and not merely left behind.
  EXPECT_FALSE(fs::exists(writeAhead));
}

// The quit stops the library although blocking work holds every thread of the shared pool, and the
// reading it interrupts is put back for the next launch without using up one of its attempts.
TEST_F(LibraryRuntimeTest, TheQuitStopsTheLibraryWhileBlockingWorkHoldsEveryPoolThread) {
  const auto transcriber = std::make_shared<GatedTranscriber>();
  const std::shared_ptr<LibraryRuntime> reading = transcribingRuntime(transcriber);
  // The quit must interrupt a reading that is under way, so the test waits until the transcriber
  // has been called.
  ASSERT_TRUE(testing::eventually([&] { return transcriber->gate.arrivals() == 1; })) << "the transcription began";
  {
    // Taken only after the transcription began, since the runtime may need pool threads to get
    // that far. The threads are given back at the end of this scope, before the journal is read.
    const testing::HeldPoolThreads held;
    const QuorvelCore::LogCapture log;
    // A bound only a hang reaches: a stop that cannot begin never ends while the pool is held.
    reading->stopBeforeQuit(std::chrono::duration<double>(testing::patience).count());
    EXPECT_THAT(log.messages("ProductServices"),
                ::testing::Not(::testing::Contains(::testing::HasSubstr("had not stopped"))));
  }
  // Read from the file by a journal object of its own, as a next launch would find it, and not
  // through the stopped runtime.
  const auto journal =
      UnderstandingJobJournal(LibraryLocations::under(runtimeIdentity, folder.path()).journalFile).read();
  ASSERT_TRUE(journal.has_value());
  ASSERT_EQ(journal->entries.size(), 2U) << "the movie's transcript and shown text";
  for (const UnderstandingJournalEntry& entry : journal->entries) {
    // Had the interruption been counted as a try, the transcript's entry would show 1.
    EXPECT_EQ(entry.attempts, 0) << toString(entry.job.kind);
  }
}

// The quit asks for the stop at more than one of its last steps: a stop that overruns is left running and
// said once.
TEST_F(LibraryRuntimeTest, AStopThatOverranTheQuitIsLeftRunningAndSaidOnce) {
  // This transcriber ignores cancellation, so the stop cannot end before releaseAll and both
  // bounds below are sure to run out.
  const auto transcriber = std::make_shared<HeldTranscriber>();
  const std::shared_ptr<LibraryRuntime> reading = transcribingRuntime(transcriber);
  ASSERT_TRUE(testing::eventually([&] { return transcriber->calls.waiting() == 1; })) << "the transcription began";
  {
    const QuorvelCore::LogCapture log;
    reading->stopBeforeQuit(0.05);
    // Meets the stop that the first call left running. It waits out its own bound but must not log
    // a second time.
    reading->stopBeforeQuit(0.05);
    // ElementsAre takes the whole list: a repeated line or another message from this category
    // would fail it.
    EXPECT_THAT(log.messages("ProductServices"),
                ::testing::ElementsAre(::testing::HasSubstr("the library had not stopped when the app quit")));
  }
  // Lets the held transcription return, which is what the stop left running has been waiting for.
  transcriber->calls.releaseAll();
  fs::path writeAhead = LibraryLocations::under(runtimeIdentity, folder.path()).databaseFile;
  writeAhead += "-wal";
  // Nothing hands the test that stop to wait on, so its end is seen from outside, by the
  // write-ahead log going away when the index closes.
  EXPECT_TRUE(testing::eventually([&] { return !fs::exists(writeAhead); })) << "the stop left running ended";
}

TEST_F(LibraryRuntimeTest, AListingFindingTheStoreNotOpenOpensItAgainOnce) {
  const LibraryLocations locations = LibraryLocations::under(runtimeIdentity, folder.path());
  // A folder where the index file belongs keeps the store from opening at the start.
  fs::create_directories(locations.databaseFile);
  run(runtime->start(), "the start");
  // Asked of the store itself and not through the browser, which would open the store again and
  // hide the state being set up.
  const auto first = run(runtime->parts().store->items(LibraryFilter::all, 10, 0), "the first listing");
  ASSERT_FALSE(first.has_value());
  ASSERT_EQ(first.error(), LibraryIndexError::notOpen());

  // remove() also deletes an empty folder, which frees the path for the index file.
  fs::remove(locations.databaseFile);
  LibraryStoreBrowser browser(runtime);
  EXPECT_TRUE(run(browser.items(10), "the listing").has_value()) << "opened again and asked once more";
  // Checks for a regular file because mere existence would also be true of the folder that stood
  // here before.
  EXPECT_TRUE(fs::is_regular_file(locations.databaseFile));
  run(runtime->stop(), "the stop");
}

TEST_F(LibraryRuntimeTest, TheSinksHandOnWhatTheLibraryKeeps) {
  // A fixed moment instead of the current time, so that the converted record can be compared as a
  // whole.
  const auto at = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
  EXPECT_EQ(LibraryShotSink::handInRecord({"/p/Shot.png", at, 1280, 800, "Editor"}),
            (SavedShotFile{"/p/Shot.png", at, 1280, 800, "Editor"}));

  struct Case {
    bool recovered;
    std::optional<bool> fact;
  };
  // A series that was not recovered carries no fact at all instead of a false one: false becomes
  // nullopt, true stays true.
  for (const Case& each : {Case{false, std::nullopt}, Case{true, true}}) {
    // Designated initialisers must follow the order in which the struct declares its fields, so an
    // added field has to go in its declared place.
    const SavedSeries series{.id = Uuid::random(),
                             .folderURL = "/p/Series",
                             .startedAt = at,
                             .seconds = 12.5,
                             .kept = 4,
                             .firstPicture = "1.png",
                             .pixelWidth = 640,
                             .pixelHeight = 480,
                             .interval = 3,
                             .endReason = "stopped",
                             .recovered = each.recovered};
    // This local hides the fixture's temporary folder of the same name for the rest of the loop.
    const SavedSeriesFolder folder = LibrarySeriesSink::handInRecord(series);
    EXPECT_EQ(folder.id, series.id);
    EXPECT_EQ(folder.seconds, 12.5);
    EXPECT_EQ(folder.pixelWidth, 640);
    EXPECT_EQ(folder.facts, (SeriesFacts{4, "1.png", 3.0, "stopped", each.fact})) << "recovered " << each.recovered;
  }
}

TEST_F(LibraryRuntimeTest, FollowingTheRecorderHoldsTheQueueWhileItRecordsAndHandsSavedMoviesIn) {
  const std::shared_ptr<RecordingFeed> feed = RecordingFeed::make();
  const auto library = std::make_shared<testing::GatedIngest>();
  const auto tags = std::make_shared<InMemoryItemTags>();
  // The hand-in goes to a double instead of the runtime, so that the movies and tags that arrive
  // can be looked at directly.
  const auto handIn = std::make_shared<LibraryHandIn>(
      library, tags, [notes = folder / "notes"] { return notes; }, std::chrono::hours(1), caller);
  run(runtime->start(), "the start");
  // The runtime is given for its queue to be held, the hand-in for the movies; the two need not be
  // the same object.
  followRecorder(runtime, feed, handIn, caller);
  // The events are read in order, each after the one before has been dealt with.
  const auto pausedBecomes = [this](bool expected) {
    return testing::eventually([&] {
      // An empty piece of work on the serial executor runs after what was queued before it, so the
      // flag is read once the events delivered so far have been handled.
      caller.sync([] {});
      return runtime->recordingPause()->isPausedNow() == expected;
    });
  };

  feed->setRecording(true);
  ASSERT_TRUE(pausedBecomes(true)) << "the queue was never held";

  const Uuid id = Uuid::random();
  feed->announceStarted(id);

  SavedVideo video;
  video.fileURL = folder / "Recording.mov";
  // The same id as announced at the start; the tag found on the file further down must be this
  // one.
  video.recordingID = id;
  // Ends when the hand-in has ended, so the two checks that follow need no polling.
  run(feed->videoSaved(video), "the saved movie's hand-in");
  EXPECT_THAT(library->finished(), ::testing::ElementsAre(folder / "Recording.mov"));
  EXPECT_EQ(tags->itemID(folder / "Recording.mov"), id) << "through the hand-in";

  feed->setRecording(false);
  ASSERT_TRUE(pausedBecomes(false)) << "the queue was never let go";
  run(runtime->stop(), "the stop");
}

// A recording takes the computer's time from the library's own readings: a transcription that began
// before it is stopped when it starts, is not begun again while it runs, and is done after it ends.
TEST_F(LibraryRuntimeTest, AReadingStartedBeforeARecordingWaitsForItsEndAndThenFinishes) {
  const auto transcriber = std::make_shared<GatedTranscriber>();
  const std::shared_ptr<LibraryRuntime> reading = transcribingRuntime(transcriber);
  const std::shared_ptr<RecordingFeed> feed = RecordingFeed::make();
  // The runtime takes both parts here: its queue is held and it receives the movies itself.
  followRecorder(reading, feed, reading, caller);
  // Takes a fresh snapshot at each call. While there is no transcript job the result is nullopt,
  // which equals no phase, so a poll simply goes on.
  const auto transcriptPhase = [&]() -> std::optional<UnderstandingJobPhase> {
    for (const UnderstandingJobSnapshot& job : reading->parts().queue->snapshot().jobs) {
      if (job.job.kind == UnderstandingJobKind::transcript) return job.phase;
    }
    return std::nullopt;
  };
  ASSERT_TRUE(testing::eventually([&] { return transcriber->gate.arrivals() == 1; })) << "the transcription began";

  feed->setRecording(true);
  ASSERT_TRUE(testing::eventually([&] {
    const UnderstandingQueueSnapshot now = reading->parts().queue->snapshot();
    // Both are needed: the queue can be paused while the transcription is still winding down, and
    // the job being queued again shows that it was really stopped.
    return now.isPaused() && transcriptPhase() == UnderstandingJobPhase::queued();
  })) << "the transcription was never stopped";
  // Still the one arrival from before the recording; a second would mean that the pause did not
  // hold the job back.
  EXPECT_EQ(transcriber->gate.arrivals(), 1U) << "begun again while the recording runs";

  feed->setRecording(false);
  ASSERT_TRUE(testing::eventually([&] { return transcriber->gate.arrivals() == 2; })) << "never begun again";
  // The gate is opened only after the second arrival. The first call ended with the interruption,
  // so the answer goes to the transcription begun after the recording.
  EXPECT_TRUE(transcriber->gate.open(TranscriptionOutcome(Transcript{{}, "en-US"})));
  EXPECT_TRUE(testing::eventually([&] { return transcriptPhase() == UnderstandingJobPhase::finished(); }))
      << "the transcription did not finish after the recording";
  run(reading->stop(), "the stop");
}

// The index, the journal and the hand-in notes lie together under Support, while the pictures get
// a folder named after the product.
TEST(LibraryLocationsTest, ScratchAndNotesPlaces) {
  const LibraryLocations under = LibraryLocations::under(runtimeIdentity, "/tmp/x");
  EXPECT_EQ(under.databaseFile, "/tmp/x/Support/Library.sqlite");
  EXPECT_EQ(under.journalFile, "/tmp/x/Support/Understanding jobs.json");
  EXPECT_EQ(under.handInNotes(), "/tmp/x/Support/Handed in");
  EXPECT_EQ(under.folders.pictures(), "/tmp/x/Pictures/Runtime App");
  LibraryLocations otherMovies = under;
  // Equality has to take in the folders too, so that moving the movies alone makes different
  // locations.
  otherMovies.folders.setMovies("/tmp/y");
  EXPECT_NE(otherMovies, under);
}

}  // namespace
}  // namespace quorvel
