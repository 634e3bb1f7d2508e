/*
 * Checks the move of a finished recording into the library, where it must never overwrite a file
 * nor be lost. Place validates the components, opens or makes the folders, and then tries an
 * exclusive rename under the wanted name and its numbered variants. Where that rename is
 * unsupported it reserves a name first, and across volumes it goes through a flushed working copy.
 * The fixture's calls object forces each of these paths with chosen error codes and records the
 * calls made, while the files on disk show the outcome.
 */
#include "Library/LibraryPlacer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <ostream>
#include <latch>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "QuorvelCore/Doubles/FaultInjectingFileSystemCalls.h"
#include "QuorvelCore/Product/ProductIdentity.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {

// Stays outside the unnamed namespace because GoogleTest finds it by argument-dependent lookup in
// the namespace of LibraryError. Failed comparisons then show the reason as text.
void PrintTo(const LibraryError& error, std::ostream* stream) { *stream << error.reason(); }

namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TemporaryFolder;
using testing::writeFile;
using Kind = FileSystemCallKind;

// Lists hidden entries too, so a forgotten working copy shows up, but does not look inside
// subfolders.
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Accepts the product's hidden stem followed by a UUID and ".part". Tests use it to tell working
// copies from reservations, as both are made with createExclusive.
bool isWorkingCopyName(const std::string& name) {
  // Dots and hyphens in the stem are escaped to match literally; the stem must not bring other
  // regular expression operators. Being static, the expression is built once.
  static const std::regex form(
      std::regex_replace(ProductIdentity::current().hiddenFileStem(), std::regex(R"([.\-])"), R"(\$&)") +
      "[0-9A-Fa-f]{8}(-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12}\\.part");
  return std::regex_match(name, form);
}

class LibraryPlacerTest : public ::testing::Test {
 protected:
  // The Videos folder is left out on purpose, so that tests can see whether a call created it.
  LibraryPlacerTest() {
    fs::create_directory(library);
    fs::create_directory(incoming);
    writeFile(source, "recorded");
  }

  // What the folder holds besides the file that was placed.
  std::set<std::string> leftoversIn(const fs::path& folder, const std::set<std::string>& expected) {
    std::set<std::string> names = namesIn(folder);
    for (const auto& name : expected) names.erase(name);
    return names;
  }

  // Must stay ahead of the paths below, which are built from it in order of declaration.
  TemporaryFolder folder;
  fs::path library = folder / "Library";
  fs::path incoming = folder / "incoming";
  fs::path source = incoming / "take.mov";
  fs::path videos = library / "Videos";
  // Requests reach the real file system unless a fault matches them. Faults set with failWhen last
  // until clearFaults, those set with failNext hit one call.
  FaultInjectingFileSystemCalls calls;
};

// The taken names are created in Videos before the placement, and expected is the bare file name
// that should result.
struct NumberingCase {
  std::string name;
  std::vector<std::string> taken;
  std::string expected;
};

TEST_F(LibraryPlacerTest, TakesTheFirstFreeNumberedNameAndLeavesTakenFilesAlone) {
  const std::string accented = "e\u0301";  // two scalars, three bytes, one character
  std::string accentedStem;
  for (int i = 0; i < 83; ++i) accentedStem += accented;  // 249 bytes
  std::string accentedCut;
  for (int i = 0; i < 82; ++i) accentedCut += accented;  // 246 bytes: a 247th byte would split a character
  // With ".mov" this is exactly 255 bytes. Making room for " (2)" cuts the stem to 247 bytes,
  // which end in the two blanks, and these are dropped before the number is added.
  const std::string blankStem = std::string(245, 'a') + "  " + std::string(4, 'b');

  // Numbers start at 2 and go before the last extension only. A leading or a final dot does not
  // begin an extension, so ".hidden" and "name." get the number at the end. The accented stem is
  // 253 bytes with its extension, so it fits until the number needs four more.
  const std::vector<NumberingCase> cases = {
      {"Clip.mov", {}, "Clip.mov"},
      {"Clip.mov", {"Clip.mov", "Clip (2).mov"}, "Clip (3).mov"},
      {"Notes", {"Notes"}, "Notes (2)"},
      {"archive.tar.gz", {"archive.tar.gz"}, "archive.tar (2).gz"},
      {".hidden", {".hidden"}, ".hidden (2)"},
      {"name.", {"name."}, "name. (2)"},
      {accentedStem + ".mov", {accentedStem + ".mov"}, accentedCut + " (2).mov"},
      {blankStem + ".mov", {blankStem + ".mov"}, std::string(245, 'a') + " (2).mov"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.expected);
    // Files placed by the previous case would otherwise occupy names in this one.
    fs::remove_all(videos);
    fs::create_directory(videos);
    for (const auto& name : testCase.taken) writeFile(videos / name, "taken " + name);
    // A successful placement moves the source away, so each round needs a new one.
    writeFile(source, "recorded");

    const auto placed = LibraryPlacer::place(source, library, {"Videos", testCase.name}, calls);

    ASSERT_TRUE(placed) << placed.error().reason();
    EXPECT_EQ(*placed, videos / testCase.expected);
    EXPECT_EQ(readFile(*placed), "recorded");
    EXPECT_FALSE(fs::exists(source));
    for (const auto& name : testCase.taken) EXPECT_EQ(readFile(videos / name), "taken " + name);
  }
}

TEST_F(LibraryPlacerTest, CreatesMissingFoldersAndAcceptsALibraryPathWithTrailingSlash) {
  // Neither Videos nor 2024 exists yet, so both have to be made on the way.
  const auto placed = LibraryPlacer::place(source, library.native() + "//", {"Videos", "2024", "Clip.mov"}, calls);
  ASSERT_TRUE(placed) << placed.error().reason();
  EXPECT_EQ(*placed, videos / "2024" / "Clip.mov");
  EXPECT_EQ(readFile(*placed), "recorded");

  // Takes the same components as place: the last is the file name and is not created, only the
  // folders before it.
  const auto prepared = LibraryPlacer::prepareFolder(library, {"Shots", "Day", "shot.png"}, calls);
  ASSERT_TRUE(prepared);
  EXPECT_EQ(*prepared, library / "Shots" / "Day");
  EXPECT_TRUE(fs::is_directory(*prepared));
  EXPECT_FALSE(fs::exists(*prepared / "shot.png"));
  // A lone file name needs no folder, so the answer is the library itself.
  EXPECT_EQ(LibraryPlacer::prepareFolder(library, {"shot.png"}, calls), library);
}

TEST_F(LibraryPlacerTest, RefusesBadComponentsAndMissingFoldersBeforeTouchingAnything) {
  const fs::path notAFolder = folder / "plain-file";
  writeFile(notAFolder, "x");
  struct Case {
    fs::path library;
    std::vector<std::string> components;
    LibraryError expected;
  };
  // Components are limited to 255 bytes, so 256 are refused. The NUL case gives its length
  // explicitly, since a plain literal would end at the NUL. A file where the library should be is
  // reported the same way as a missing library.
  const std::vector<Case> cases = {
      {library, {}, {LibraryError::NoFileName{}}},
      {library, {"Videos", ".."}, {LibraryError::UnsafePathComponent{".."}}},
      {library, {".", "Clip.mov"}, {LibraryError::UnsafePathComponent{"."}}},
      {library, {"a/b"}, {LibraryError::UnsafePathComponent{"a/b"}}},
      {library, {"Videos", ""}, {LibraryError::UnsafePathComponent{""}}},
      {library, {std::string("nul\0l", 5)}, {LibraryError::UnsafePathComponent{std::string("nul\0l", 5)}}},
      {library, {std::string(256, 'x')}, {LibraryError::UnsafePathComponent{std::string(256, 'x')}}},
      {folder / "missing", {"Clip.mov"}, {LibraryError::LibraryFolderMissing{folder / "missing"}}},
      {notAFolder, {"Clip.mov"}, {LibraryError::LibraryFolderMissing{notAFolder}}},
  };
  // Both entry points must refuse the same input with the same error.
  for (const auto& testCase : cases) {
    EXPECT_EQ(LibraryPlacer::place(source, testCase.library, testCase.components, calls).error(), testCase.expected);
    EXPECT_EQ(LibraryPlacer::prepareFolder(testCase.library, testCase.components, calls).error(), testCase.expected);
  }
  // Videos is absent although it came before "..", so the components are checked before any folder
  // is made.
  EXPECT_TRUE(namesIn(library).empty());
  EXPECT_EQ(readFile(source), "recorded");
  // Comes last because it succeeds and uses up the source.
  EXPECT_TRUE(LibraryPlacer::place(source, library, {std::string(255, 'x')}, calls));
}

TEST_F(LibraryPlacerTest, AMissingOrFolderSourceIsReportedAndCreatesNothing) {
  // The second path is an existing folder, which is no valid source either. The source has to be
  // examined before the folders are prepared, or Videos would be left in the library.
  for (const fs::path& missing : {incoming / "gone.mov", incoming}) {
    EXPECT_EQ(LibraryPlacer::place(missing, library, {"Videos", "Clip.mov"}, calls).error(),
              (LibraryError{LibraryError::SourceMissing{missing}}));
  }
  EXPECT_TRUE(namesIn(library).empty());
}

TEST_F(LibraryPlacerTest, FolderFailuresNameTheFolder) {
  writeFile(videos, "a file where a folder belongs");
  EXPECT_EQ(LibraryPlacer::place(source, library, {"Videos", "Clip.mov"}, calls).error(),
            (LibraryError{LibraryError::NotAFolder{videos}}));

  // Set only after the first placement, so that the single fault hits the creation of Shots.
  calls.failNext(Kind::makeDirectory, EACCES);
  const auto refused = LibraryPlacer::prepareFolder(library, {"Shots", "shot.png"}, calls);
  EXPECT_EQ(refused.error(), (LibraryError{LibraryError::CannotCreateFolder{
                                 library / "Shots", "you do not have permission to write there."}}));
  // The error code is turned into a sentence that becomes the end of the full message.
  EXPECT_EQ(refused.error().reason(), "The folder " + (library / "Shots").native() +
                                          " could not be created: you do not have permission to write there.");
  EXPECT_EQ(readFile(source), "recorded");
}

// A link inside the library would carry the recording out of it, whether the kernel checks the path in
// one call or, without openat2, one component at a time.
TEST_F(LibraryPlacerTest, ALinkedFolderInTheLibraryIsNoFolderAndNothingLandsOutside) {
  const fs::path outside = folder / "outside";
  fs::create_directory(outside);
  fs::create_directory_symlink(outside, library / "Recordings");
  for (const bool withoutOpenat2 : {false, true}) {
    SCOPED_TRACE(withoutOpenat2);
    calls.clearFaults();
    // ENOSYS is what a kernel without the call reports, and it sends the placer to the walk by
    // single components.
    if (withoutOpenat2) calls.failWhen(Kind::openFolderBeneath, ENOSYS);
    // The link is once the final folder and once a folder on the way. In both cases the error
    // names the link itself, and no 2026 folder may appear behind it.
    for (const std::vector<std::string>& components : {std::vector<std::string>{"Recordings", "Clip.mov"},
                                                       std::vector<std::string>{"Recordings", "2026", "Clip.mov"}}) {
      EXPECT_EQ(LibraryPlacer::place(source, library, components, calls).error(),
                (LibraryError{LibraryError::NotAFolder{library / "Recordings"}}));
    }
    EXPECT_TRUE(namesIn(outside).empty());
    EXPECT_EQ(readFile(source), "recorded");
  }
  calls.failWhen(Kind::openFolderBeneath, ENOSYS);
  // The walk by components must still create and use real folders, not merely refuse links.
  EXPECT_EQ(LibraryPlacer::place(source, library, {"Videos", "2026", "Clip.mov"}, calls), videos / "2026" / "Clip.mov");
}

TEST_F(LibraryPlacerTest, EveryFallbackForAMissingExclusiveRenameStillNeverOverwrites) {
  // Any of these codes can mean that the exclusive rename is unsupported, so each must lead to the
  // fallback rather than to a failed placement.
  for (const int unsupported : {EINVAL, ENOTSUP, ENOSYS}) {
    SCOPED_TRACE(unsupported);
    fs::remove_all(videos);
    fs::create_directory(videos);
    writeFile(videos / "Clip.mov", "older");
    writeFile(source, "recorded");
    calls.clearFaults();
    calls.failWhen(Kind::renameExclusive, unsupported);

    const auto placed = LibraryPlacer::place(source, library, {"Videos", "Clip.mov"}, calls);

    ASSERT_TRUE(placed) << placed.error().reason();
    EXPECT_EQ(*placed, videos / "Clip (2).mov");
    EXPECT_EQ(readFile(videos / "Clip.mov"), "older");
    EXPECT_EQ(readFile(*placed), "recorded");
    // The complete listing also proves that no reservation or working copy is left beside the two
    // files.
    EXPECT_EQ(namesIn(videos), (std::set<std::string>{"Clip.mov", "Clip (2).mov"}));
    EXPECT_FALSE(fs::exists(source));
  }
}

TEST_F(LibraryPlacerTest, AFailedRenameAfterTheReservationRemovesTheReservation) {
  // Forces the fallback, which creates an empty file under the wanted name to claim it and then
  // renames the source over that file.
  calls.failWhen(Kind::renameExclusive, EINVAL);
  calls.failNext(Kind::rename, ENOSPC);

  const auto failed = LibraryPlacer::place(source, library, {"Clip.mov"}, calls);

  EXPECT_EQ(failed.error(),
            (LibraryError{LibraryError::CannotMove{source, library / "Clip.mov", "the disk is full."}}));
  EXPECT_EQ(failed.error().reason(),
            "take.mov could not be moved to " + (library / "Clip.mov").native() + ": the disk is full.");
  // An empty Clip.mov left here would look like a recording and push the next attempt to "Clip
  // (2).mov".
  EXPECT_TRUE(namesIn(library).empty());
  EXPECT_EQ(readFile(source), "recorded");
}

TEST_F(LibraryPlacerTest, AcrossVolumesTheSourceGoesOnlyAfterTheFlushedCopyIsPlaced) {
  writeFile(library / "Clip.mov", "older");
  // Only renames that start at the source report another volume. The working copy is already in
  // the library, so its own rename goes through.
  calls.failWhen(Kind::renameExclusive, EXDEV, [&](const FileSystemCallRecord& call) { return call.path == source; });

  const auto placed = LibraryPlacer::place(source, library, {"Clip.mov"}, calls);

  ASSERT_TRUE(placed) << placed.error().reason();
  EXPECT_EQ(*placed, library / "Clip (2).mov");
  EXPECT_EQ(readFile(*placed), "recorded");
  EXPECT_EQ(readFile(library / "Clip.mov"), "older");
  EXPECT_FALSE(fs::exists(source));
  EXPECT_EQ(namesIn(library), (std::set<std::string>{"Clip.mov", "Clip (2).mov"}));

  // The order that keeps one complete copy on disk at every moment.
  std::vector<Kind> order;
  fs::path workingCopy;
  // Leaves out status checks, folder creation and the refused renames of the source, so that only
  // the steps that matter for the data are compared.
  for (const auto& call : calls.calls()) {
    if (call.kind == Kind::createExclusive) workingCopy = call.path;
    if (call.kind == Kind::linkStatus || call.kind == Kind::makeDirectory) continue;
    if (call.kind == Kind::renameExclusive && call.path == source) continue;
    order.push_back(call.kind);
  }
  EXPECT_TRUE(isWorkingCopyName(workingCopy.filename().string())) << workingCopy;
  // The copy is written into the target folder itself, so that putting it in place is a rename
  // within one volume.
  EXPECT_EQ(workingCopy.parent_path(), library);
  // The data is flushed before the copy gets its final name, and the folder is flushed before the
  // source is removed. The exclusive rename appears twice because Clip.mov is taken and "Clip
  // (2).mov" is tried next.
  EXPECT_EQ(order, (std::vector<Kind>{Kind::createExclusive, Kind::syncFile, Kind::renameExclusive,
                                      Kind::renameExclusive, Kind::syncFolder, Kind::unlink}));
  EXPECT_EQ(calls.calls().back(), (FileSystemCallRecord{Kind::unlink, source, {}}));
}

TEST_F(LibraryPlacerTest, AcrossVolumesAnyFailureKeepsTheSourceAndLeavesNoWorkingCopy) {
  const auto isSource = [&](const FileSystemCallRecord& call) { return call.path == source; };
  const auto isWorkingCopy = [](const FileSystemCallRecord& call) {
    return isWorkingCopyName(call.path.filename().string());
  };
  struct Case {
    const char* what;
    Kind kind;
    int error;
    std::string reason;
  };
  // Follows the stages of the copy: creating, flushing, placing. Creating and flushing failures
  // are wrapped in a phrase about copying, placing failures give the plain system text. In the
  // last case a second EXDEV must end the attempt instead of starting another copy.
  const std::vector<Case> cases = {
      {"the copy cannot be made", Kind::createExclusive, ENOSPC,
       "copying it to the library's disk failed (No space left on device)"},
      {"the copy cannot be flushed", Kind::syncFile, EIO,
       "copying it to the library's disk failed (Input/output error)"},
      {"the copy cannot be placed", Kind::renameExclusive, EIO, "input/output error."},
      {"the copy is again on another volume", Kind::renameExclusive, EXDEV, "invalid cross-device link."},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.what);
    writeFile(source, "recorded");
    calls.clearFaults();
    calls.failWhen(Kind::renameExclusive, EXDEV, isSource);
    // Limited to the working copy, so the rename of the source still fails with EXDEV and the copy
    // is really begun.
    calls.failWhen(testCase.kind, testCase.error, isWorkingCopy);

    const auto failed = LibraryPlacer::place(source, library, {"Clip.mov"}, calls);

    // The error names the source and the wanted target; the working copy stays an internal detail.
    EXPECT_EQ(failed.error(), (LibraryError{LibraryError::CannotMove{source, library / "Clip.mov", testCase.reason}}));
    EXPECT_TRUE(namesIn(library).empty());
    EXPECT_EQ(readFile(source), "recorded");
  }
}

TEST_F(LibraryPlacerTest, AcrossVolumesTheSourceStaysWhenTheFolderCannotBeFlushed) {
  calls.failWhen(Kind::renameExclusive, EXDEV, [&](const FileSystemCallRecord& call) { return call.path == source; });
  // By now the copy has its final name, so the placement counts as a success. The source is kept
  // because a folder entry that was not flushed might not survive a crash, and the recording then
  // exists twice.
  calls.failNext(Kind::syncFolder, EIO);

  const auto placed = LibraryPlacer::place(source, library, {"Clip.mov"}, calls);

  ASSERT_TRUE(placed);
  EXPECT_EQ(readFile(*placed), "recorded");
  EXPECT_EQ(readFile(source), "recorded");
}

TEST_F(LibraryPlacerTest, AKernelWithoutExclusiveRenameStillMovesAcrossVolumes) {
  // Combines both fallbacks: without an exclusive rename a name is reserved, and the plain rename
  // of the source then meets another volume. The copy must still end up as Clip.mov, so the
  // placement's own reservation must not count as a taken name.
  calls.failWhen(Kind::renameExclusive, ENOSYS);
  calls.failWhen(Kind::rename, EXDEV, [&](const FileSystemCallRecord& call) { return call.path == source; });

  const auto placed = LibraryPlacer::place(source, library, {"Clip.mov"}, calls);

  ASSERT_TRUE(placed) << placed.error().reason();
  EXPECT_EQ(*placed, library / "Clip.mov");
  EXPECT_EQ(readFile(*placed), "recorded");
  EXPECT_FALSE(fs::exists(source));
  EXPECT_EQ(namesIn(library), std::set<std::string>{"Clip.mov"});
}

TEST_F(LibraryPlacerTest, RunningOutOfNamesLeavesNothingBehind) {
  const auto isSource = [&](const FileSystemCallRecord& call) { return call.path == source; };
  // Working copies may still be created, so that this fault affects reservations alone.
  const auto isNotWorkingCopy = [](const FileSystemCallRecord& call) {
    return !isWorkingCopyName(call.path.filename().string());
  };
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  // The faults sit in functions because clearFaults has to run before each set is installed. In
  // the second case the rule for the source is registered before the one that matches every
  // exclusive rename.
  const std::vector<Case> cases = {
      {"exclusive rename", [&] { calls.failWhen(Kind::renameExclusive, EEXIST); }},
      {"across volumes",
       [&] {
         calls.failWhen(Kind::renameExclusive, EXDEV, isSource);
         calls.failWhen(Kind::renameExclusive, EEXIST);
       }},
      {"reservations",
       [&] {
         calls.failWhen(Kind::renameExclusive, EINVAL);
         calls.failWhen(Kind::createExclusive, EEXIST, isNotWorkingCopy);
       }},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.what);
    calls.clearFaults();
    testCase.arrange();

    const auto failed = LibraryPlacer::place(source, library, {"Clip.mov"}, calls);

    ASSERT_FALSE(failed);
    // The error carries the name that was asked for, not the last numbered variant. The 1000 in
    // its message is not counted from the disk, as the library holds no file here.
    EXPECT_EQ(failed.error(), (LibraryError{LibraryError::TooManyNameCollisions{library, "Clip.mov"}}));
    EXPECT_EQ(failed.error().reason(), library.native() +
                                           " already holds 1000 files named like \u201CClip.mov\u201D; rename or "
                                           "remove some of them.");
    EXPECT_TRUE(namesIn(library).empty());
    EXPECT_EQ(readFile(source), "recorded");
  }
}

TEST_F(LibraryPlacerTest, ConcurrentPlacementsOfOneNameEndInDistinctFiles) {
  constexpr int placements = 8;
  std::vector<fs::path> sources;
  for (int i = 0; i < placements; ++i) {
    sources.push_back(incoming / ("take-" + std::to_string(i)));
    writeFile(sources.back(), "take " + std::to_string(i));
  }
  // Each slot starts as an error and is written by one thread only, so the threads need no lock
  // and a missing result would show as a failure.
  std::vector<Expected<fs::path, LibraryError>> results(placements, unexpected(LibraryError{}));
  // Holds the threads until all eight have arrived, so that the placements overlap as much as
  // possible.
  std::latch start(placements);
  {
    // The enclosing block ends the lifetime of the threads, and jthread joins on destruction, so
    // the results are complete before they are read.
    std::vector<std::jthread> threads;
    for (int i = 0; i < placements; ++i) {
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        // Uses the call without the fixture's recorder, which the threads would otherwise share.
        // Videos does not exist yet, so they also compete to create it.
        results[i] = LibraryPlacer::place(sources[i], library, {"Videos", "Clip.mov"});
      });
    }
  }

  std::set<fs::path> placed;
  for (int i = 0; i < placements; ++i) {
    ASSERT_TRUE(results[i]) << results[i].error().reason();
    // Which thread gets which number is left open; each file must hold the text of its own source.
    EXPECT_EQ(readFile(*results[i]), "take " + std::to_string(i));
    placed.insert(*results[i]);
  }
  std::set<fs::path> expected{videos / "Clip.mov"};
  // Eight placements must yield Clip.mov and the numbers 2 to 8 without a gap.
  for (int k = 2; k <= placements; ++k) expected.insert(videos / ("Clip (" + std::to_string(k) + ").mov"));
  EXPECT_EQ(placed, expected);
}

}  // namespace
}  // namespace quorvel
