/*
 * Pins down the small value types of the library index by giving them literal inputs and comparing
 * the results: excerpts, kinds, filters, indexing states, path rules, series facts, items and
 * library folders. Tables and lists of inputs are walked by one loop, which streams the input into
 * the failure message where there is one. The JSON tests cover decoding apart from encoding,
 * because decoding accepts more than encoding writes. The folder tests work on real directories
 * and links, since where a file is placed depends on how its path resolves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "LibraryIndex/Items/IndexingState.h"
#include "LibraryIndex/Search/LibraryExcerpt.h"
#include "LibraryIndex/Items/LibraryFilter.h"
#include "LibraryIndex/Items/LibraryFolders.h"
#include "LibraryIndex/Items/LibraryItem.h"
#include "LibraryIndex/Items/LibraryItemKind.h"
#include "Library/LibraryPathRules.h"
#include "LibraryIndex/Items/SeriesFacts.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;

// Joins the word to itself with the separator between copies only, so three times "x" gives "x x
// x" and zero times gives an empty text.
std::string repeated(const std::string& word, int times, const std::string& separator = " ") {
  std::string text;
  for (int i = 0; i < times; ++i) text += (i == 0 ? "" : separator) + word;
  return text;
}

TEST(LibraryExcerptTest, TakesTheFirstWholeWordsWithinTheLimits) {
  const std::string ten(10, 'a');
  const std::string hundred(100, 'b');
  struct Case {
    std::string text;
    std::optional<std::string> excerpt;
  };
  // Three limits meet here: 12 words, 80 characters of excerpt and 640 characters of input.
  // Thirteen words lose the last one, and a first word of 100 characters is cut to 80 because
  // there is no earlier word to fall back on. Runs of white space count as one separator, and a
  // text of nothing else gives no excerpt.
  const Case cases[] = {
      {"", std::nullopt},
      {" \t\n\u2003 ", std::nullopt},
      {"  one\ttwo\n\nthree    ", "one two three"},
      {repeated("x", 13), repeated("x", 12)},
      {hundred + " next", std::string(80, 'b')},
      // Seven words of ten make 76 characters; the eighth would make 87.
      {repeated(ten, 8), repeated(ten, 7)},
      // 39 + 1 + 40 = 80 characters exactly is kept; one more drops the last word.
      {std::string(39, 'c') + " " + std::string(40, 'd'), std::string(39, 'c') + " " + std::string(40, 'd')},
      {std::string(39, 'c') + " " + std::string(41, 'd'), std::string(39, 'c')},
      // Characters, not bytes: "é" written as e and a combining accent is one character.
      {repeated("e\u0301", 80, "") + " z", repeated("e\u0301", 80, "")},
      // A word beginning after the 640th character never reaches the excerpt.
      {std::string(639, ' ') + "x" + " late", "x"},
      // A mark after the 640th character still belongs to it, and CR LF is one character.
      {std::string(639, ' ') + "e\u0301 late", "e\u0301"},
      {std::string(638, ' ') + "\r\nx late", "x"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(LibraryExcerpt::firstWords(test.text), test.excerpt) << test.text;
  }
}

// The extension is expected without its dot, so ".png" finds nothing. A series has no extensions,
// as it is a folder rather than a file.
TEST(LibraryItemKindTest, FindsKindsByExtensionInAnyCase) {
  EXPECT_EQ(libraryItemKindFromFileExtension("JPG"), LibraryItemKind::screenshot);
  EXPECT_EQ(libraryItemKindFromFileExtension("jpeg"), LibraryItemKind::screenshot);
  EXPECT_EQ(libraryItemKindFromFileExtension("M4V"), LibraryItemKind::recording);
  EXPECT_EQ(libraryItemKindFromFileExtension("gif"), LibraryItemKind::gif);
  EXPECT_EQ(libraryItemKindFromFileExtension("txt"), std::nullopt);
  EXPECT_EQ(libraryItemKindFromFileExtension(""), std::nullopt);
  EXPECT_EQ(libraryItemKindFromFileExtension(".png"), std::nullopt);
  EXPECT_TRUE(fileExtensions(LibraryItemKind::series).empty());
  // Vectors compare in order, so this also fixes that the transcript job comes before the screen
  // text job.
  EXPECT_EQ(jobKinds(LibraryItemKind::recording),
            (std::vector{UnderstandingJobKind::transcript, UnderstandingJobKind::screenText}));
  EXPECT_TRUE(jobKinds(LibraryItemKind::gif).empty());
  EXPECT_EQ(libraryItemKindFromString("Series"), std::nullopt);
}

TEST(LibraryFilterTest, ScreenshotsIncludeSeriesAndAllRestrictsNothing) {
  // No set at all means no restriction, which differs from an empty set that would match nothing.
  EXPECT_EQ(kinds(LibraryFilter::all), std::nullopt);
  EXPECT_EQ(kinds(LibraryFilter::screenshots), (std::set{LibraryItemKind::screenshot, LibraryItemKind::series}));
  EXPECT_EQ(kinds(LibraryFilter::gifs), std::set{LibraryItemKind::gif});
}

TEST(IndexingStateTest, TranscriptionReasonsSurviveTheWayThereAndBack) {
  EXPECT_EQ(unavailable(IndexingState::failed), std::nullopt);
  // Each reason needs a state of its own: if two shared one, the way back could return only one of
  // them and the other would fail here.
  for (TranscriptionUnavailable reason : allTranscriptionUnavailableCases) {
    EXPECT_EQ(unavailable(indexingState(reason)), reason);
  }
  EXPECT_EQ(indexingStateFromString("Done"), std::nullopt);
}

TEST(ItemIndexingTest, LeavesAbsentStatesOutAndRefusesUnknownOnes) {
  ItemIndexing indexing;
  indexing[UnderstandingJobKind::transcript] = IndexingState::done;
  EXPECT_EQ(nlohmann::json(indexing).dump(), R"({"transcript":"done"})");
  // A null state counts as absent and an unknown key is skipped, but the next check shows that an
  // unknown state under a known key makes the whole decoding throw.
  EXPECT_EQ(nlohmann::json::parse(R"({"shotText":null,"transcript":"done","other":1})").get<ItemIndexing>(), indexing);
  EXPECT_THROW(nlohmann::json::parse(R"({"shotText":"finished"})").get<ItemIndexing>(), nlohmann::json::exception);
}

TEST(LibraryPathRulesTest, AcceptsOnlyPlainNamesAndRelativePaths) {
  using namespace std::string_literals;
  // Dots matter only when they form a whole component, so "..a" and "a..b" pass while "." and ".."
  // as components do not. The s suffix makes real strings, which keep the NUL inside "a\0b" in the
  // lists below; a plain literal would end at it.
  for (const std::string& path : {"a.png"s, "Sub folder/a.png"s, "a/b/c"s, "..a"s, "a..b/c"s}) {
    EXPECT_TRUE(LibraryPathRules::isRelativeLibraryPath(path)) << path;
  }
  for (const std::string& path :
       {""s, "/etc/passwd"s, "../../.ssh/x"s, "a/../../b"s, "./a"s, "a//b"s, "a/"s, "a/."s, "a\0b"s}) {
    EXPECT_FALSE(LibraryPathRules::isRelativeLibraryPath(path)) << path;
  }
  EXPECT_TRUE(LibraryPathRules::isPlainFileName("0001.png"));
  // A plain file name is held to a stricter rule than a path component, since a leading dot alone
  // is enough to refuse it.
  for (const std::string& name : {""s, "."s, ".."s, ".hidden"s, "a/b"s, "a\0b"s}) {
    EXPECT_FALSE(LibraryPathRules::isPlainFileName(name)) << name;
  }
}

TEST(SeriesFactsTest, DecodesWithOnlyScreenshotsAndDropsUnsafePictureNames) {
  // The number of screenshots is the one required key; without it decoding throws, as the next
  // line checks.
  EXPECT_EQ(nlohmann::json::parse(R"({"screenshots":3})").get<SeriesFacts>(), SeriesFacts{3});
  EXPECT_THROW(nlohmann::json::parse(R"({"firstPicture":"a.png"})").get<SeriesFacts>(), nlohmann::json::exception);
  // An unsuitable picture name is dropped while the rest of the facts still decode, so a bad name
  // does not cost the series its other facts.
  for (const char* name : {"../../x", ".hidden", "", "a/b"}) {
    const nlohmann::json json = {{"screenshots", 1}, {"firstPicture", name}};
    EXPECT_EQ(json.get<SeriesFacts>().firstPicture, std::nullopt) << name;
  }
  const SeriesFacts full{5, "0001.png", 2.5, "stopped", false};
  // nlohmann::json keeps object keys sorted, so the text comes out in alphabetical order whatever
  // the order of the fields. A recovered value of false is written out, not left out.
  EXPECT_EQ(
      nlohmann::json(full).dump(),
      R"({"endReason":"stopped","firstPicture":"0001.png","intervalSeconds":2.5,"recovered":false,"screenshots":5})");
  EXPECT_EQ(nlohmann::json(full).get<SeriesFacts>(), full);
}

// Each call draws a new random identifier, so two samples are never meant to be equal; a test of
// equality has to copy one item.
LibraryItem sampleItem() {
  return LibraryItem{Uuid::random(),
                     LibraryItemKind::series,
                     "/lib/Series 1",
                     {},
                     10,
                     std::nullopt,
                     std::nullopt,
                     std::nullopt,
                     std::nullopt,
                     {},
                     std::nullopt,
                     SeriesFacts{2, "0001.png"}};
}

TEST(LibraryItemTest, CoverIsTheFirstPictureOfASeriesOnly) {
  LibraryItem series = sampleItem();
  EXPECT_EQ(series.coverURL(), fs::path("/lib/Series 1/0001.png"));
  series.series->firstPicture.reset();
  EXPECT_EQ(series.coverURL(), series.fileURL);
  LibraryItem shot = sampleItem();
  // The series facts are still set here, so it is the kind that decides that the cover is the file
  // itself.
  shot.kind = LibraryItemKind::screenshot;
  EXPECT_EQ(shot.coverURL(), shot.fileURL);
  LibraryItem planted = sampleItem();
  // Setting the field directly goes around the check made when decoding, so coverURL has to refuse
  // a name that leads out of the folder by itself.
  planted.series->firstPicture = "../../secret";
  EXPECT_EQ(planted.coverURL(), planted.fileURL);
}

TEST(LibraryItemTest, EveryFieldTakesPartInEquality) {
  const LibraryItem item = sampleItem();
  LibraryItem other = item;
  other.firstWords = "hello";
  EXPECT_NE(item, other);
  // Equal items must hash alike, but differing hashes are not guaranteed by the language; this
  // holds for the one changed field because the hash takes it in.
  EXPECT_NE(std::hash<LibraryItem>{}(item), std::hash<LibraryItem>{}(other));
}

class LibraryFoldersTest : public ::testing::Test {
 protected:
  // The members below are initialised in their order of declaration before this body runs, so both
  // paths are ready here. The directories must exist because the tests resolve them with
  // fs::canonical and create links in them.
  LibraryFoldersTest() {
    fs::create_directories(pictures);
    fs::create_directories(movies);
  }
  TemporaryFolder folder;
  fs::path pictures = folder / "Pictures" / "Quorvel";
  fs::path movies = folder / "Movies" / "Quorvel";
};

TEST_F(LibraryFoldersTest, PlacesFilesByFolderBoundaries) {
  const LibraryFolders folders(pictures, movies);
  EXPECT_EQ(folders.place(pictures / "a.png"), (LibraryPlace{LibraryFolder::pictures, "a.png"}));
  EXPECT_EQ(folders.place(pictures / "Sub" / "b.png"), (LibraryPlace{LibraryFolder::pictures, "Sub/b.png"}));
  EXPECT_EQ(folders.place(movies / "c.mov"), (LibraryPlace{LibraryFolder::movies, "c.mov"}));
  // The root itself is not a file in the library, with or without a trailing slash. " Old/a.png"
  // continues the root's text without a slash, so comparing plain prefixes would wrongly accept
  // it, and the two ".." steps climb from Pictures/Quorvel to the temporary folder.
  EXPECT_EQ(folders.place(pictures), std::nullopt);
  EXPECT_EQ(folders.place(pictures.string() + "/"), std::nullopt);
  EXPECT_EQ(folders.place(pictures.string() + " Old/a.png"), std::nullopt);
  EXPECT_EQ(folders.place(pictures / ".." / ".." / "elsewhere.png"), std::nullopt);
}

TEST_F(LibraryFoldersTest, RootsWrittenWithSlashesOrReachedThroughALinkPlaceTheSameFiles) {
  fs::create_directory_symlink(pictures, folder / "Shortcut");
  const LibraryFolders slashes(pictures.string() + "///", movies);
  const LibraryFolders linked(folder / "Shortcut", movies);
  EXPECT_EQ(slashes, LibraryFolders(pictures, movies));
  EXPECT_EQ(linked.pictures(), fs::canonical(pictures));
  EXPECT_EQ(linked.place(pictures / "a.png"), (LibraryPlace{LibraryFolder::pictures, "a.png"}));
  EXPECT_EQ(LibraryFolders(pictures, movies).place(folder / "Shortcut" / "a.png"),
            (LibraryPlace{LibraryFolder::pictures, "a.png"}));
  // The root path ends in exactly one slash however many were written, which is what makes a
  // prefix comparison stop at the folder boundary.
  EXPECT_EQ(LibraryFolders::rootPath(pictures.string() + "//"), fs::canonical(pictures).string() + "/");
}

TEST_F(LibraryFoldersTest, ALinkInsideTheLibraryIsPlacedAsItselfAndALinkedFolderLeadsOut) {
  fs::create_directories(folder / "Outside");
  // The target does not exist, so placing the link cannot depend on following it. Only the folders
  // above the last component are resolved, which is why the linked folder Escape leads out of the
  // library below.
  fs::create_symlink(folder / "Outside" / "x.png", pictures / "link.png");
  fs::create_directory_symlink(folder / "Outside", pictures / "Escape");
  const LibraryFolders folders(pictures, movies);
  EXPECT_EQ(folders.place(pictures / "link.png"), (LibraryPlace{LibraryFolder::pictures, "link.png"}));
  EXPECT_EQ(folders.place(pictures / "Escape" / "x.png"), std::nullopt);
}

TEST_F(LibraryFoldersTest, StandardFoldersAreNamedAfterTheProduct) {
  const ProductIdentity identity{"Quorvel", "org.example.quorvel"};
  // The two paths given are the parents; the product's name is appended to each, which yields the
  // folders the fixture made.
  const LibraryFolders folders = LibraryFolders::standard(identity, folder / "Pictures", folder / "Movies");
  EXPECT_EQ(folders.url(LibraryFolder::pictures), fs::canonical(pictures));
  EXPECT_EQ(folders.url(LibraryFolder::movies), fs::canonical(movies));
}

TEST_F(LibraryFoldersTest, APicturesRootInsideTheMoviesRootWins) {
  const fs::path inner = movies / "Inner";
  fs::create_directories(inner);
  const LibraryFolders folders(inner, movies);
  // This file lies under both roots, so the answer depends on pictures being preferred; a file
  // elsewhere under movies is still placed there.
  EXPECT_EQ(folders.place(inner / "a.png"), (LibraryPlace{LibraryFolder::pictures, "a.png"}));
  EXPECT_EQ(folders.place(movies / "b.mov"), (LibraryPlace{LibraryFolder::movies, "b.mov"}));
}

}  // namespace
}  // namespace quorvel
