// Saved recordings through the hand-in: the patience the caller gets, the notes kept until the library
// has filed each recording, and the filing at the next start of what an earlier run left.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GatedIngest.h"
#include "LibraryIndex/Doubles/InMemoryItemTags.h"
#include "ProductServices/LibraryRuntime/HandInNote.h"
#include "ProductServices/LibraryRuntime/LibraryHandIn.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/Eventually.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// As file names the first sorts before the second, which the test of the filing order needs.
const Uuid firstNoteID = *Uuid::parse("11111111-2222-3333-4444-555555555555");
const Uuid secondNoteID = *Uuid::parse("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");

// A file that cannot be opened reads as empty text.
std::string noteFileContents(const fs::path& file) {
  std::ostringstream text;
  text << std::ifstream(file).rdbuf();
  return text.str();
}

// The stream is a temporary, closed when the statement ends, so the text is on disk on return. It
// creates no folders: the parent must already exist.
void writeNoteFile(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

class HandInNotesTest : public ::testing::Test {
 protected:
  // The libraries let every held hand-in go on, an earlier run's too, and the executors run them to
  // their end, so that none is left waiting on a library's gate when the fixture goes.
  void TearDown() override {
    // The earlier library is null except in the test that starts a second run.
    for (const auto& held : {library, earlierLibrary}) {
      if (held) held->gate.releaseAll();
    }
    // Opening the gates only lets the held calls go on; they need the executors to reach their
    // end.
    pump();
  }

  // The hand-in takes the library the fixture holds at this moment, so a test that swaps the
  // library afterwards affects only later hand-ins. The folder is captured by value, so the
  // callback does not refer to the fixture.
  std::unique_ptr<LibraryHandIn> makeHandIn(std::chrono::nanoseconds patience) {
    return std::make_unique<LibraryHandIn>(
        library, tags, [notes = notes] { return notes; }, patience, pool);
  }

  // Only describes a recording and creates no file. The half second in the start time shows
  // whether fractions survive the note.
  SavedRecordingFile recording(std::optional<Uuid> id, const char* name) const {
    return {id, folder / name, std::chrono::system_clock::time_point(1'700'000'000'500ms), 12.25, std::nullopt, false};
  }

  // Work on one executor can queue work on the other, so this goes round until neither ran
  // anything. A call held at a gate has nothing to run and does not keep the loop going.
  void pump() {
    while (pool.runUntilIdle() + caller.runUntilIdle() > 0) {
    }
  }

  // The patience runs out on the timer thread.
  bool pumpUntilEnded(const TaskHandle<void>& call) {
    // Nothing on the manual executors runs by itself, so every look pumps before it asks.
    return testing::eventually([&] {
      pump();
      return call.isFinished();
    });
  }

  // Sorted because a directory lists its entries in no set order. Throws when the folder does not
  // exist, so a test calls it only after something has created the folder.
  std::vector<std::string> namesInNotes() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(notes)) names.push_back(entry.path().filename());
    std::ranges::sort(names);
    return names;
  }

  // Declared first, so that it is in place before the other members are made and outlives them.
  const QuorvelCore::LogCapture log;
  testing::TemporaryFolder folder;
  // Only a path: the fixture does not create it, and the last test depends on that.
  fs::path notes = folder / "Support" / "Handed in";
  // The tests spawn their hand-in calls on caller, while the hand-in does its own work on pool.
  // Both run only when pumped, so a test decides when anything moves.
  ManualExecutor caller;
  ManualExecutor pool;
  std::shared_ptr<testing::GatedIngest> library = std::make_shared<testing::GatedIngest>();
  // The library of an earlier run, once a test has started the next one.
  std::shared_ptr<testing::GatedIngest> earlierLibrary;
  std::shared_ptr<InMemoryItemTags> tags = std::make_shared<InMemoryItemTags>();
};

// Compares the exact text, as a later run has to read what this one wrote. 1'700'000'000'500 ms
// becomes 1700000000.5, and whole seconds keep their ".0". An absent identifier or app name leaves
// its key out.
TEST(HandInNoteTest, ANoteIsCompactJsonInFieldOrderWithEscapedSolidiAndReadsBack) {
  const SavedRecordingFile full{firstNoteID, "/m/a b.mov", std::chrono::system_clock::time_point(1'700'000'000'500ms),
                                12.25,       "Café",       true};
  EXPECT_EQ(HandInNote::fileName(full), "11111111-2222-3333-4444-555555555555.json");
  EXPECT_EQ(HandInNote::encoded(full),
            "{\"id\":\"11111111-2222-3333-4444-555555555555\",\"file\":\"\\/m\\/a b.mov\","
            "\"startedAt\":1700000000.5,\"durationSeconds\":12.25,\"appName\":\"Café\","
            "\"wasRecovered\":true}");
  EXPECT_EQ(HandInNote::decoded(*HandInNote::encoded(full)), full);

  const SavedRecordingFile bare{std::nullopt, "/m/c.mov", std::chrono::system_clock::time_point(2s), 1,
                                std::nullopt, false};
  EXPECT_EQ(HandInNote::encoded(bare),
            "{\"file\":\"\\/m\\/c.mov\",\"startedAt\":2.0,\"durationSeconds\":1.0,\"wasRecovered\":false}");
  EXPECT_NE(HandInNote::fileName(bare), HandInNote::fileName(bare)) << "a recording without identifier gets a new name";
  EXPECT_EQ(HandInNote::decoded(*HandInNote::encoded(bare)), bare);
}

// Keys in another order, an unknown key, whole numbers and null for an absent optional are all
// accepted.
TEST(HandInNoteTest, ANoteIsReadByItsKeysAndRefusedWhenARequiredOneIsMissingOrAmiss) {
  EXPECT_EQ(
      HandInNote::decoded(
          R"({"extra":1,"wasRecovered":false,"appName":null,"id":null,"durationSeconds":3,"startedAt":0,"file":"/m/x.mov"})"),
      (SavedRecordingFile{std::nullopt, "/m/x.mov", {}, 3, std::nullopt, false}));
  // In turn: wasRecovered missing, a start time given as text, a relative path, a malformed
  // identifier, two start times out of range, text cut short, and an array for an object. A clock
  // that counts nanoseconds in 64 bits reaches about 9.2e9 seconds either side of 1970, so -1e10
  // is just beyond it.
  for (const char* bad : {
           R"({"file":"/m/x.mov","startedAt":0,"durationSeconds":3})",
           R"({"file":"/m/x.mov","startedAt":"0","durationSeconds":3,"wasRecovered":false})",
           R"({"file":"x.mov","startedAt":0,"durationSeconds":3,"wasRecovered":false})",
           R"({"id":"not an id","file":"/m/x.mov","startedAt":0,"durationSeconds":3,"wasRecovered":false})",
           R"({"file":"/m/x.mov","startedAt":1e300,"durationSeconds":3,"wasRecovered":false})",
           R"({"file":"/m/x.mov","startedAt":-1e10,"durationSeconds":3,"wasRecovered":false})",
           R"({"file":"/m/x.mov","startedAt":0,"durationSec)",
           R"([])",
       }) {
    EXPECT_EQ(HandInNote::decoded(bad), std::nullopt) << bad;
  }
}

TEST_F(HandInNotesTest, ARecordingFiledInTimeIsTaggedNotedWhileFilingAndReleasesItsCallerWhenFiled) {
  // An hour never runs out in the test, so only the filing itself can release the caller.
  const auto handIn = makeHandIn(1h);
  library->gate.hold();
  const SavedRecordingFile saved = recording(firstNoteID, "a.mov");
  const TaskHandle<void> call = spawn(caller, handIn->recordingSaved(saved));
  pump();

  // The library still holds the recording, yet the tag and the note are already in place: if the
  // run ended here, the next start could file it from the note.
  EXPECT_FALSE(call.isFinished());
  EXPECT_EQ(tags->itemID(saved.fileURL), firstNoteID);
  EXPECT_EQ(HandInNote::decoded(noteFileContents(notes / "11111111-2222-3333-4444-555555555555.json")), saved);

  library->gate.releaseAll();
  pump();
  EXPECT_TRUE(call.isFinished());
  EXPECT_TRUE(namesInNotes().empty()) << "the note goes once the library has filed it";
  EXPECT_TRUE(log.messages("ProductServices").empty());
}

TEST_F(HandInNotesTest, ALibrarySlowerThanThePatienceReleasesTheCallerAndKeepsTheNoteUntilItFiles) {
  // With no patience at all the caller is let go while the gate still holds the library.
  const auto handIn = makeHandIn(0s);
  library->gate.hold();
  const TaskHandle<void> call = spawn(caller, handIn->recordingSaved(recording(std::nullopt, "late.mov")));
  ASSERT_TRUE(pumpUntilEnded(call)) << "the hand-in never let its caller go";

  EXPECT_THAT(log.messages("ProductServices"),
              ::testing::ElementsAre("the library had not filed a recording in time: its note is kept until it has"));
  // Counted rather than named, since a recording without an identifier gets a new file name each
  // time.
  EXPECT_EQ(namesInNotes().size(), 1U);
  EXPECT_EQ(tags->itemID(folder / "late.mov"), std::nullopt) << "nothing to tag without an identifier";

  // Letting the caller go did not cancel the filing: once the gate opens, the library finishes and
  // the note is removed, with no second message.
  library->gate.releaseAll();
  pump();
  EXPECT_THAT(library->finished(), ::testing::ElementsAre(folder / "late.mov"));
  EXPECT_TRUE(namesInNotes().empty());
  EXPECT_EQ(log.messages("ProductServices").size(), 1U);
}

TEST_F(HandInNotesTest, TheNextStartFilesWhatWaitedInNameOrderAndRemovesWhatCannotBeFiled) {
  {
    // The earlier run ends while the library still files its two recordings.
    const auto earlier = makeHandIn(0s);
    // Never released within the test body, so both notes are still there when the next run begins.
    library->gate.hold();
    // Handed in against the order of their names, so that filing in name order cannot be mistaken
    // for filing in the order of arrival.
    for (const auto& [id, name] : {std::pair{secondNoteID, "second.mov"}, std::pair{firstNoteID, "first.mov"}}) {
      // The movie has to exist: a note whose file is gone is removed without filing, as the one
      // for deleted.mov shows.
      writeNoteFile(folder / name, "movie");
      ASSERT_TRUE(pumpUntilEnded(spawn(caller, earlier->recordingSaved(recording(id, name)))))
          << "the hand-in never let its caller go";
    }
  }
  // Three notes that cannot be filed: one for a movie never written, one cut short and one without
  // wasRecovered. The notes folder exists by now because the earlier hand-ins made it.
  writeNoteFile(notes / "CCCCCCCC-0000-0000-0000-000000000000.json",
                *HandInNote::encoded(recording(std::nullopt, "deleted.mov")));
  writeNoteFile(notes / "DDDDDDDD-0000-0000-0000-000000000000.json", "{\"file\":\"/m/x.mov\",\"startedAt\":0,\"dura");
  writeNoteFile(notes / "EEEEEEEE-0000-0000-0000-000000000000.json",
                "{\"file\":\"/m/x.mov\",\"startedAt\":0,\"durationSeconds\":3}");
  // Not a note by its name, so it must still be there at the end.
  writeNoteFile(notes / "notes.txt", "not a note");

  // The new hand-in gets a library of its own, so what arrives there comes from this run alone.
  // The old one is kept for TearDown, which lets its held calls finish.
  earlierLibrary = std::exchange(library, std::make_shared<testing::GatedIngest>());
  const auto handIn = makeHandIn(1h);
  library->gate.hold();
  // A note of this run, still being filed, is not filed twice.
  const TaskHandle<void> current = spawn(caller, handIn->recordingSaved(recording(std::nullopt, "current.mov")));
  // Brings the current recording into the held library, so its note is on disk when the search for
  // waiting notes begins.
  pump();
  const TaskHandle<void> filing = spawn(pool, handIn->fileWhatWaited());
  pump();
  library->gate.releaseAll();
  pump();

  EXPECT_TRUE(filing.isFinished());
  // The current recording and the waiting ones may finish in any order relative to each other. A
  // second filing of current.mov would show here as an extra element.
  EXPECT_THAT(library->finished(),
              ::testing::UnorderedElementsAre(folder / "current.mov", folder / "first.mov", folder / "second.mov"));
  // With the current recording taken out, the arrivals must follow the names of the notes:
  // first.mov before second.mov, though they were handed in the other way round.
  std::vector<fs::path> waited = library->arrived();
  std::erase(waited, folder / "current.mov");
  EXPECT_THAT(waited, ::testing::ElementsAre(folder / "first.mov", folder / "second.mov"));
  EXPECT_THAT(namesInNotes(), ::testing::ElementsAre("notes.txt"));
  // Contains, not an exact list, because the earlier run has already logged a message for each
  // recording that outlasted its patience.
  EXPECT_THAT(log.messages("ProductServices"), ::testing::Contains("filed 2 recordings an earlier run had handed in"));
}

// The notes folder was never created here, as on a first start, and the filing must end quietly
// rather than fail on the missing directory.
TEST_F(HandInNotesTest, WithoutANotesFolderThereIsNothingToFileAndNothingIsLogged) {
  const auto handIn = makeHandIn(1h);
  const TaskHandle<void> filing = spawn(pool, handIn->fileWhatWaited());
  pump();
  EXPECT_TRUE(filing.isFinished());
  EXPECT_TRUE(library->arrived().empty());
  EXPECT_TRUE(log.messages("ProductServices").empty());
}

}  // namespace
}  // namespace quorvel
