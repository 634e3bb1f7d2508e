/*
 * Checks a search double in two ways: through its static hits function, called directly on values,
 * and through a searcher object driven by a manual executor. The direct tests search a recording
 * whose transcript and on-screen text count as separate sources. The fixture spawns coroutines
 * that store their answers in optionals, so an empty optional means that search has not been
 * answered. Work moves on only when the executor is run, so the checks on answers follow a
 * runUntilIdle call.
 */
#include "ProductUI/Models/Doubles/FakeLibrarySearcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "../LibrarySamples.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {
namespace {

using namespace samples;
using Answer = Expected<std::vector<SearchHit>, LibraryIndexError>;

const LibraryItem spokenRecording = item(1, LibraryItemKind::recording, 200);

LibraryItemTexts recordingTexts() {
  LibraryItemTexts texts;
  // Each word holds its start second and its length, so "final" at 2.0 for 0.25 must come back as
  // a match ending at 2.25.
  texts.transcript = Transcript{{{"Report", 1.1, 0.5}, {"final", 2.0, 0.25}, {"other", 3.0, 0.5}}, "en"};
  texts.screenText = OnScreenText{{{"send  e-mail now", 4.0, 6.0}}};
  return texts;
}

std::vector<SearchHit> hitsFor(const std::string& query, std::int64_t limit = 50) {
  return FakeLibrarySearcher::hits(query, {spokenRecording}, {{spokenRecording.id, recordingTexts()}},
                                   LibraryFilter::all, limit);
}

TEST(FakeLibrarySearcher, EveryQueryWordMustBeginAPassageOfOneSource) {
  const std::vector<SearchHit> found = hitsFor("rep fin");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].source, SearchSource::spoken);
  // 1.1 and 1.6 have no exact binary form, so the expected values go through float to get the same
  // rounding as the matches. 2.0 and 2.25 are exact in both types and need no cast.
  EXPECT_EQ(found[0].matches, (std::vector<SearchMatch>{match("Report", double(float(1.1)), double(float(1.1 + 0.5))),
                                                        match("final", 2.0, 2.25)}));
  // One query word without a match empties the whole answer, even though "rep" begins "Report".
  EXPECT_TRUE(hitsFor("rep zzz").empty());
  // A query of only spaces and punctuation has no words left, and finds nothing rather than
  // everything.
  EXPECT_TRUE(hitsFor(" ,.; ").empty());
}

TEST(FakeLibrarySearcher, PassagesAndQueriesKeepOnlyLettersAndNumbers) {
  const std::vector<SearchHit> email = hitsFor("ema");
  ASSERT_EQ(email.size(), 1u);
  EXPECT_EQ(email[0].source, SearchSource::shown);
  // The hyphen is ignored when comparing, yet the match keeps the text as shown, with the times of
  // the whole line.
  EXPECT_EQ(email[0].matches, std::vector<SearchMatch>{match("e-mail", 4.0, 6.0)});
  // Split into "e" and "mail": "e" begins "email", "mail" begins nothing.
  EXPECT_TRUE(hitsFor("e-mail").empty());
}

TEST(FakeLibrarySearcher, AHitHoldsAtMost64MatchesAndAnswersAtMostTheLimit) {
  LibraryItemTexts many;
  many.transcript = Transcript{std::vector<TranscriptWord>(100, TranscriptWord{"word", 1.0, 0.5}), "en"};
  const LibraryItem older = item(2, LibraryItemKind::recording, 100);
  const std::unordered_map<Uuid, LibraryItemTexts> texts{{spokenRecording.id, many}, {older.id, many}};
  // The older item is passed first, so the order of the result must come from the dates.
  const auto found = FakeLibrarySearcher::hits("word", {older, spokenRecording}, texts, LibraryFilter::all, 50);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].item, spokenRecording);
  EXPECT_EQ(found[0].matches.size(), 64u);
  // A negative limit counts as zero.
  EXPECT_EQ(FakeLibrarySearcher::hits("word", {older, spokenRecording}, texts, LibraryFilter::all, -1).size(), 0u);
  EXPECT_TRUE(FakeLibrarySearcher::hits("word", {older, spokenRecording}, texts, LibraryFilter::gifs, 50).empty());
}

class FakeLibrarySearcherGate : public ::testing::Test {
 protected:
  void ask(const std::string& words, std::optional<Answer>* answer) {
    spawn(main, [this, words, answer]() -> Task<void> {
      Task<Answer> searching = searcher.search(words, LibraryFilter::all, 9);
      answer->emplace(co_await std::move(searching));
    });
  }

  // Declared before the searcher because members are built in order and the searcher's initializer
  // uses it.
  ManualExecutor main;
  std::optional<Answer> first;
  std::optional<Answer> second;
  FakeLibrarySearcher searcher{main, {spokenRecording}, {{spokenRecording.id, recordingTexts()}}};
};

TEST_F(FakeLibrarySearcherGate, HeldSearchesWaitAndSeeTheStateAtRelease) {
  searcher.hold();
  ask("report", &first);
  ask("final", &second);
  main.runUntilIdle();
  EXPECT_EQ(searcher.waitingCount(), 2u);
  searcher.releaseNext();
  main.runUntilIdle();
  ASSERT_TRUE(first && *first);
  EXPECT_EQ((*first)->size(), 1u);
  EXPECT_FALSE(second);
  EXPECT_EQ(searcher.waitingCount(), 1u);
  // "final" was asked before this error was set but still gets it, because a held search reads the
  // state when it is released.
  searcher.setError(LibraryIndexError::notOpen());
  searcher.release();
  main.runUntilIdle();
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, Answer(unexpected(LibraryIndexError::notOpen())));
  EXPECT_TRUE(searcher.ranOnMainThread());
  EXPECT_EQ(searcher.requests(), (std::vector<FakeLibrarySearcher::Request>{{"report", LibraryFilter::all, 9},
                                                                            {"final", LibraryFilter::all, 9}}));
}

}  // namespace
}  // namespace quorvel
