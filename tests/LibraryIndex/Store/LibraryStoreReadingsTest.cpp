/*
 * Tests how results of reading an item are kept and how its reading states change. A result goes
 * in through store() together with a job that names the item and kind; it lands in the sidecar,
 * sets the state, becomes searchable and is announced as an update. Other tests set states
 * directly through setIndexing() or clear them through forgetReadings(). Sidecars are checked
 * after each step because they, and not just the index, must hold the result.
 */
#include <gtest/gtest.h>

#include "LibraryStoreFixture.h"

namespace quorvel {
namespace {

using namespace testing;
using Kind = UnderstandingJobKind;
using State = IndexingState;

SeriesShownText seriesPart(std::int64_t part, const std::string& text) {
  return SeriesShownText{part, {ShownText{text, 0, 1}}};
}

class LibraryStoreReadingsTest : public LibraryStoreFixture {
 protected:
  // Opens the store as well, so a test that needs it closed has to make its checks before calling
  // this.
  Uuid shot() {
    opened();
    return store.ingestFile(file(pictures, "Shot.png"), std::nullopt, {})->item.id;
  }
};

TEST_F(LibraryStoreReadingsTest, RecognisedTextIsKeptFoundAndAnnounced) {
  const Uuid id = shot();
  ChangeRecorder changes(store);
  const RecognisedText text{{RecognisedLine{"quarterly figures", {0.1, 0.2, 0.3, 0.1}, 0.9, {}}}};

  ASSERT_TRUE(store.store(UnderstandingResult{text}, jobFor(id, Kind::shotText)));
  const auto sidecar = store.sidecar(id);
  ASSERT_TRUE(sidecar->text);
  EXPECT_EQ(sidecar->text->label, "Machine-read text, may contain errors");
  EXPECT_EQ(sidecar->text->lines, text.lines);
  EXPECT_EQ(sidecar->text->readAt, now);
  EXPECT_EQ(sidecar->indexing.shotText, State::done);
  EXPECT_TRUE(store.hasResult(Kind::shotText, id));
  // The search term is just the start of "quarterly", so words are matched by their beginning.
  const auto hits = store.search("quarter", LibraryFilter::all, 10);
  ASSERT_TRUE(hits);
  ASSERT_EQ(hits->size(), 1U);
  EXPECT_EQ((*hits)[0].item.id, id);
  EXPECT_EQ(changes.taken(), (std::vector{LibraryChanges{.updated = {id}}}));
}

TEST_F(LibraryStoreReadingsTest, ATranscriptKeepsItsLanguageAndWords) {
  opened();
  const Uuid id = store.ingestFile(file(movies, "Talk.mov"), std::nullopt, {})->item.id;
  const Transcript transcript{{TranscriptWord{"hello", 0.5, 0.25}}, "en-GB"};

  ASSERT_TRUE(store.store(UnderstandingResult{transcript}, jobFor(id, Kind::transcript)));
  const auto kept = store.sidecar(id)->transcript;
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->label, "Machine transcript, may contain errors");
  EXPECT_EQ(kept->language, "en-GB");
  EXPECT_EQ(kept->words, transcript.words);
  EXPECT_EQ(store.sidecar(id)->indexing.transcript, State::done);
}

// A duration of 10,799 seconds, one short of three hours, makes three parts, numbered 0 to 2. They
// arrive as 2, 0, 1, and after each the store names the lowest part still open: 0, then 1, then
// none.
TEST_F(LibraryStoreReadingsTest, SeriesPartsArrivingOutOfOrderLandInTheirPlaces) {
  opened();
  const Uuid id = Uuid::random();
  ASSERT_TRUE(store.ingestFile(seriesFolder("Series", id, 3 * 3600 - 1), std::nullopt, {}));
  EXPECT_EQ(store.nextSeriesPart(id), 0);
  EXPECT_FALSE(store.hasResult(Kind::seriesText, id, 2));

  const std::vector<std::pair<std::int64_t, std::optional<std::int64_t>>> arrivals = {
      {2, 0}, {0, 1}, {1, std::nullopt}};
  for (const auto& [part, next] : arrivals) {
    ASSERT_TRUE(store.store(UnderstandingResult{seriesPart(part, "part " + std::to_string(part))},
                            jobFor(id, Kind::seriesText, part)));
    EXPECT_EQ(store.nextSeriesPart(id), next);
    EXPECT_TRUE(store.hasResult(Kind::seriesText, id, part));
    // Asked without a part, hasResult() speaks for the whole series, so it is true only once no
    // part is open; the state stays pending until then.
    EXPECT_EQ(store.hasResult(Kind::seriesText, id), !next.has_value());
    EXPECT_EQ(store.sidecar(id)->indexing.seriesText, next ? State::pending : State::done);
  }
  // Reading a part again replaces the old text in place; the list stays at three parts in order.
  ASSERT_TRUE(store.store(UnderstandingResult{seriesPart(1, "read again")}, jobFor(id, Kind::seriesText, 1)));
  const auto parts = store.sidecar(id)->seriesText->parts;
  EXPECT_EQ(parts, (std::vector{seriesPart(0, "part 0"), seriesPart(1, "read again"), seriesPart(2, "part 2")}));
}

TEST_F(LibraryStoreReadingsTest, StoringNeedsAnOpenIndexAndTheItemsSidecar) {
  const Uuid unknown = Uuid::random();
  const UnderstandingResult result{RecognisedText{}};
  // The store has not been opened yet, and the caller gets the same error as for a missing sidecar
  // below.
  EXPECT_EQ(store.store(result, jobFor(unknown, Kind::shotText)).error(), UnderstandingError::unreadable());

  const Uuid id = shot();
  // The row stays in the index while the sidecar is gone, which shows that a result is not
  // accepted on the strength of the row alone.
  fs::remove(sidecarFile(LibraryFolder::pictures, id));
  ChangeRecorder changes(store);
  EXPECT_EQ(store.store(result, jobFor(id, Kind::shotText)).error(), UnderstandingError::unreadable());
  EXPECT_FALSE(store.hasResult(Kind::shotText, id));
  EXPECT_EQ(store.nextSeriesPart(id), std::nullopt);
  EXPECT_TRUE(changes.taken().empty());
}

TEST_F(LibraryStoreReadingsTest, AFailedWriteIsReportedWithTheStoresCode) {
  const Uuid id = shot();
  failSidecarWritesIn(pictures);
  // The caller gets the store's own code here and not the ENOSPC of the write that failed.
  EXPECT_EQ(store.store(UnderstandingResult{RecognisedText{}}, jobFor(id, Kind::shotText)).error(),
            UnderstandingError::failed(-1));
}

// The steps build on one another: each starts from the state the previous one left, so their order
// matters. A step that changes nothing must return false and announce nothing, which the recorder
// made anew in each round checks.
TEST_F(LibraryStoreReadingsTest, ReadingStatesFollowTheirRules) {
  const Uuid id = shot();
  struct Step {
    const char* name;
    Kind kind;
    State state;
    bool force;
    bool changed;
  };
  const std::vector<Step> steps = {
      {"any state replaces no state, pending included", Kind::transcript, State::pending, false, true},
      {"the same state again changes nothing", Kind::transcript, State::pending, false, false},
      {"failed replaces pending", Kind::transcript, State::failed, false, true},
      {"pending does not replace failed without force", Kind::transcript, State::pending, false, false},
      {"pending replaces failed with force", Kind::transcript, State::pending, true, true},
      {"off", Kind::screenText, State::off, false, true},
      {"pending replaces off", Kind::screenText, State::pending, false, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ChangeRecorder changes(store);
    EXPECT_EQ(store.setIndexing(step.state, step.kind, id, step.force), step.changed);
    EXPECT_EQ(changes.taken().size(), step.changed ? 1U : 0U);
  }

  // A kind that holds its result only ever changes to done.
  LibrarySidecar read = store.sidecar(id).value();
  read.text = LibrarySidecar::TextPart(RecognisedText{}, now);
  read.indexing.shotText = State::failed;
  ASSERT_TRUE(store.writeSidecarAndRow(read, LibraryFolder::pictures));
  // Even force does not bring a finished reading back to pending or off, which would have it read
  // again or hidden although its result is there.
  EXPECT_EQ(store.setIndexing(State::pending, Kind::shotText, id, true), false);
  EXPECT_EQ(store.setIndexing(State::off, Kind::shotText, id, true), false);
  EXPECT_EQ(store.setIndexing(State::done, Kind::shotText, id, false), true);
  EXPECT_EQ(store.setIndexing(State::done, Kind::shotText, id, false), false);

  // An unknown item gives false, meaning nothing changed, whereas a store that is not open gives
  // an error.
  EXPECT_EQ(store.setIndexing(State::done, Kind::shotText, Uuid::random(), false), false);
  EXPECT_EQ(IsolatedLibraryStore(configuration()).setIndexing(State::done, Kind::shotText, id, false).error(),
            LibraryIndexError::notOpen());
}

TEST_F(LibraryStoreReadingsTest, ForgettingDropsEveryReadingAndWritesOnlyWhenThereWasOne) {
  const Uuid id = shot();
  const fs::path sidecar = sidecarFile(LibraryFolder::pictures, id);
  const auto written = fs::last_write_time(sidecar);
  ChangeRecorder quiet(store);
  ASSERT_TRUE(store.forgetReadings(id));
  EXPECT_TRUE(quiet.taken().empty());
  // The unchanged date shows that forgetting nothing does not rewrite the sidecar, which a later
  // opening would otherwise take for a change.
  EXPECT_EQ(fs::last_write_time(sidecar), written);

  // An empty text is still a reading: it is stored, and forgetting it counts as a change.
  ASSERT_TRUE(store.store(UnderstandingResult{RecognisedText{}}, jobFor(id, Kind::shotText)));
  // Made after the text is stored, so the record holds the update from forgetting and not the one
  // from storing.
  ChangeRecorder changes(store);
  ASSERT_TRUE(store.forgetReadings(id));
  EXPECT_FALSE(store.sidecar(id)->text);
  EXPECT_EQ(store.sidecar(id)->indexing, ItemIndexing{});
  EXPECT_EQ(changes.taken(), (std::vector{LibraryChanges{.updated = {id}}}));
}

}  // namespace
}  // namespace quorvel
