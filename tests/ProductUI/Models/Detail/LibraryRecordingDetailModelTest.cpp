/*
 * Drives the recording detail model with fake texts, playback, pasteboard and saver, and reads the
 * results from its observable values. A test first sets up the fakes, then makes a model, runs its
 * tasks on a manual executor and checks what changed. Loading reads the item's texts, while
 * starting also hands the movie to the player, whose events come back through the executor. Work
 * queued on that executor stands still until it is run, so a check placed before a drain sees the
 * old state. The model gets its helpers when it is made, so a test that swaps one must do so
 * before that.
 */
#include "ProductUI/Models/Detail/LibraryRecordingDetailModel.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "../LibrarySamples.h"
#include "DetailDoubles.h"
#include "ProductUI/Models/Doubles/FakeLibraryItemTexts.h"
#include "ProductUI/Models/Doubles/FakeLibraryPlayback.h"
#include "ProductUI/Models/Doubles/FakeLibraryReadingRetrier.h"
#include "ProductUI/Models/Doubles/FakeLibraryTextSaver.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "Understanding/Doubles/FakeSpeechAssets.h"
#include "../EdgeNumbers.h"

namespace quorvel {
namespace {

using namespace samples;
using Call = FakeLibraryPlayback::Call;
using Pane = LibraryRecordingPane;
using Indexes = std::set<std::size_t>;

using EdgeNumbers::nan;

// Words starting every `every` seconds from `from`, each 0.3 s long.
std::vector<TranscriptWord> wordsEvery(std::size_t count, double from, double every) {
  std::vector<TranscriptWord> words;
  // Word i starts at from + every * i: with 10 and 0.5, w5 starts at 12.5.
  for (std::size_t i = 0; i < count; ++i) words.push_back({"w" + std::to_string(i), from + every * i, 0.3});
  return words;
}

// Both readings are done by default, so a load can show texts. The item's id is the one setTexts
// files its texts under, its 60 seconds equal the fake player's length, and the file's stem gives
// the name "Meeting" that saving uses.
LibraryItem recording(std::optional<IndexingState> transcript = IndexingState::done,
                      std::optional<IndexingState> screenText = IndexingState::done) {
  LibraryItem made = item(1, LibraryItemKind::recording);
  made.fileURL = "/movies/Meeting.mov";
  made.durationSeconds = 60;
  made.indexing.transcript = transcript;
  made.indexing.screenText = screenText;
  return made;
}

// The hit carries a default recording of its own, even when the test opens the model on a changed
// one.
SearchHit timedHit(SearchSource source, std::vector<SearchMatch> matches) {
  return hit(recording(), source, std::move(matches));
}

class LibraryRecordingDetailModelTest : public ::testing::Test {
 protected:
  // Takes the fixture's members as they are at the call, so a replaced reader, playback or speech
  // asset counts for models made afterwards.
  std::shared_ptr<LibraryRecordingDetailModel> make(std::optional<SearchHit> from = std::nullopt,
                                                    LibraryItem opened = recording(), bool playsFromHit = true) {
    return LibraryRecordingDetailModel::make(main, std::move(opened), std::move(from), reader, retrier, playback,
                                             pasteboard, saver, speechAsset, labels, playsFromHit);
  }

  // Replaces whatever was stored for item 1. A model that has already loaded sees the new texts
  // only when it reads again, through load or update.
  void setTexts(std::vector<TranscriptWord> words, std::vector<ShownText> shown = {}) {
    texts->set(LibraryItemTexts{std::nullopt, Transcript{std::move(words), "en"}, OnScreenText{std::move(shown)},
                                std::nullopt},
               id(1));
  }

  // When this returns, the executor has been drained, so the texts are in place and the player has
  // given its first answer.
  std::shared_ptr<LibraryRecordingDetailModel> started(std::optional<SearchHit> from = std::nullopt,
                                                       LibraryItem opened = recording()) {
    auto model = make(std::move(from), std::move(opened));
    run(model->start());
    return model;
  }

  // Returns as soon as the executor has nothing left to do, which does not prove that the task
  // ended: one that waits for a held answer would still be open.
  void run(Task<void> task) {
    spawn(main, std::move(task));
    main.runUntilIdle();
  }

  // No model listens to the player once the test is over.
  void TearDown() override {
    // Done here and not in a destructor, as the executor and the fakes must still exist while the
    // last queued work runs.
    playback->finish();
    main.runUntilIdle();
  }

  // Declared first because the playback and the saver are built on it, and so destroyed last,
  // after everything that may refer to it.
  ManualExecutor main;
  std::shared_ptr<FakeLibraryItemTexts> texts = std::make_shared<FakeLibraryItemTexts>();
  // Kept apart from texts so that a test can put another reader in its place, such as one that
  // holds its answers back.
  std::shared_ptr<LibraryItemTextReading> reader = texts;
  std::shared_ptr<FakeLibraryReadingRetrier> retrier = std::make_shared<FakeLibraryReadingRetrier>();
  std::shared_ptr<FakeLibraryPlayback> playback = FakeLibraryPlayback::make(main, 60, true);
  std::shared_ptr<CollectingPasteboard> pasteboard = std::make_shared<CollectingPasteboard>();
  std::shared_ptr<FakeLibraryTextSaver> saver =
      std::make_shared<FakeLibraryTextSaver>(main, LibraryTextSaveOutcome::saved);
  // Null unless a test sets it, so a model must also cope with missing speech files when it has no
  // asset model to ask.
  std::shared_ptr<SpeechAssetModel> speechAsset;
  // These differ from the standard labels, which shows that output uses the labels passed in. A
  // movie called "Meeting" gets "Meeting (screen)" for its screen text.
  LibraryRecordingDetailModel::Labels labels{"Transcript", "Screen text", [](const std::string& name, Pane pane) {
                                               return name + (pane == Pane::transcript ? " (transcript)" : " (screen)");
                                             }};
};

TEST_F(LibraryRecordingDetailModelTest, PlaysFromATranscriptHitOnceReady) {
  // Words start at 10, 10.5, 11 and so on, so the hit at 12.5 falls on word 5, since 10 + 0.5 * 5
  // = 12.5.
  setTexts(wordsEvery(20, 10, 0.5));
  const auto model = started(timedHit(SearchSource::spoken, {match("w5", 12.5)}));
  EXPECT_EQ(model->pane().get(), Pane::transcript);
  // The seek has to come after the load and before the play, or the movie would be heard from its
  // start for a moment.
  EXPECT_EQ(playback->calls(),
            (std::vector<Call>{Call::load("/movies/Meeting.mov"), Call::seek(12.5), Call::of(Call::Kind::play)}));
  EXPECT_TRUE(model->isPlaying().get());
  EXPECT_EQ(model->time().get(), 12.5);
  EXPECT_EQ(model->currentWord().get(), 5U);

  // Loading the player once more must bring no second seek or play, because the hit's second is
  // used up by the first start. The load therefore stays the last call.
  playback->load("/movies/Meeting.mov");
  main.runUntilIdle();
  EXPECT_EQ(playback->calls().back(), Call::load("/movies/Meeting.mov"));
}

TEST_F(LibraryRecordingDetailModelTest, KeepsOnlyHitSecondsThatAreMomentsOfTheMovie) {
  struct Case {
    std::optional<double> second;
    double time;
    bool plays;
  };
  // A second past the end is held at the end, so 90 becomes 60. A negative, absurdly large, NaN or
  // absent second is dropped: the time stays 0 and nothing plays.
  const std::vector<Case> cases{
      {90, 60, true}, {-1, 0, false}, {400000, 0, false}, {nan, 0, false}, {std::nullopt, 0, false}};
  for (const auto& [second, time, plays] : cases) {
    // A fresh player for each case keeps the seeks of one case out of the checks of the next.
    playback = FakeLibraryPlayback::make(main, 60, true);
    const auto model = started(timedHit(SearchSource::spoken, {match("w", second)}));
    // The -999 only labels the case without a second in a failure message.
    EXPECT_EQ(model->time().get(), time) << second.value_or(-999);
    EXPECT_EQ(playback->isPlaying(), plays) << second.value_or(-999);
    EXPECT_EQ(playback->seeks().empty(), time == 0);
    // TearDown finishes just the player that is current then, so each model lets go of its own
    // before the loop replaces it.
    model->stop();
  }
  LibraryItem unknownLength = recording();
  // An infinite length counts as unknown and is shown as 0. With no end to hold the hit to, 90
  // stays 90, and it is the model's time before any load.
  unknownLength.durationSeconds = std::numeric_limits<double>::infinity();
  const auto model = make(timedHit(SearchSource::spoken, {match("w", 90)}), unknownLength);
  EXPECT_EQ(model->time().get(), 90);
  EXPECT_EQ(model->duration().get(), 0);
}

TEST_F(LibraryRecordingDetailModelTest, ReadingStatesComeFromTheItemAndThenFromItsTexts) {
  struct Case {
    std::optional<IndexingState> indexing;
    LibraryReadingState atStart;
    LibraryReadingState afterLoad;
  };
  // Loading changes the state for done alone, from loading to ready. The other states follow from
  // the item and stay as they are, though the reader holds texts for the item in each case.
  const std::vector<Case> cases{
      {IndexingState::pending, LibraryReadingState::reading, LibraryReadingState::reading},
      {IndexingState::done, LibraryReadingState::loading, LibraryReadingState::ready},
      {IndexingState::off, LibraryReadingState::off, LibraryReadingState::off},
      {IndexingState::languageNotSupported, LibraryReadingState::languageNotSupported,
       LibraryReadingState::languageNotSupported},
      {IndexingState::assetNotInstalled, LibraryReadingState::speechFilesMissing,
       LibraryReadingState::speechFilesMissing},
      {IndexingState::failed, LibraryReadingState::failed, LibraryReadingState::failed},
      {std::nullopt, LibraryReadingState::notRead, LibraryReadingState::notRead},
  };
  setTexts(wordsEvery(3, 1, 1), {{"Menu", 1, 2}});
  for (const auto& [indexing, atStart, afterLoad] : cases) {
    const auto model = make(std::nullopt, recording(indexing, indexing));
    EXPECT_EQ(model->transcriptState().get(), atStart);
    EXPECT_EQ(model->screenTextState().get(), atStart);
    run(model->load());
    EXPECT_EQ(model->transcriptState().get(), afterLoad);
    EXPECT_EQ(model->screenTextState().get(), afterLoad);
    // The reader has three words for every case, so an empty list here means the model keeps words
    // back until the transcript is done.
    EXPECT_EQ(model->words().get().empty(), indexing != IndexingState::done);
  }
  // A finished reading without any text is nothingFound, which is not the same as notRead, where
  // the item has no indexing state.
  setTexts({}, {});
  const auto empty = make();
  run(empty->load());
  EXPECT_EQ(empty->transcriptState().get(), LibraryReadingState::nothingFound);
  EXPECT_EQ(empty->screenTextState().get(), LibraryReadingState::nothingFound);
}

TEST_F(LibraryRecordingDetailModelTest, MarksThePhraseAndOneTimelineSecondPerRun) {
  // The first seven words run from 0 to 1.5. Words 7 to 10 start at 3.0, 3.4, 3.9 and 4.2, words
  // 11 to 14 at 16 to 19, and word 15 at 30.
  std::vector<TranscriptWord> words = wordsEvery(16, 0, 0.25);
  words[7].start = 3.0;
  words[8].start = 3.4;
  words[9].start = 3.9;
  words[10].start = 4.2;
  for (std::size_t i = 11; i < words.size(); ++i) words[i].start = 5.0 + static_cast<double>(i);
  words[15].start = 30.0;
  setTexts(words);
  // The end of a match is exclusive: 3.0 to 4.2 takes words 7, 8 and 9 but not word 10, which
  // starts at exactly 4.2. The match without an end marks the one word at 30.
  const auto model = make(timedHit(SearchSource::spoken, {match("a b c", 3.0, 4.2), match("z", 30.0)}));
  run(model->load());
  EXPECT_EQ(model->matchedWords().get(), (Indexes{7, 8, 9, 15}));
  // Words 7 to 9 are neighbours and form one run, marked at its first second. Word 15 stands alone
  // and gets a mark of its own.
  EXPECT_EQ(model->hitSeconds().get(), (std::vector<double>{3.0, 30.0}));
  EXPECT_TRUE(model->matchedShown().get().empty());
}

TEST_F(LibraryRecordingDetailModelTest, MarksEveryScreenLineStartingAtTheMatch) {
  // Starts are compared with a small tolerance: 4.995 and 5.005 count as 5.0, while 5.02 is too
  // far off. The end of a line plays no part, as "Save" shows.
  setTexts({}, {{"Menu", 4.995, 6}, {"File", 5.0, 6}, {"Edit", 5.02, 6}, {"Save", 5.005, 7}});
  const auto model = make(timedHit(SearchSource::shown, {match("menu", 5.0)}));
  EXPECT_EQ(model->pane().get(), Pane::screenText);
  run(model->load());
  EXPECT_EQ(model->matchedShown().get(), (Indexes{0, 1, 3}));
  // Unlike spoken words, neighbouring screen lines are not merged into a run, so each marked line
  // keeps its own second.
  EXPECT_EQ(model->hitSeconds().get(), (std::vector<double>{4.995, 5.0, 5.005}));
}

TEST_F(LibraryRecordingDetailModelTest, TheCurrentLineOutlastsTheSpokenWordThroughPauses) {
  setTexts({{"one", 1.0, 0.5}, {"two", 5.0, 0.5}});
  const auto model = started();
  struct Case {
    double at;
    std::optional<std::size_t> word;
    std::optional<std::size_t> line;
  };
  // Word "one" ends at 1.5 but still counts as current at 2.0, and no longer at 2.2. Its line
  // stays current through the pause until the next one starts, and before the first word there is
  // neither.
  const std::vector<Case> cases{{2.0, 0, 0}, {2.2, std::nullopt, 0}, {0.5, std::nullopt, std::nullopt}, {5.1, 1, 1}};
  for (const auto& [at, word, line] : cases) {
    model->seek(at);
    EXPECT_EQ(model->currentWord().get(), word) << at;
    EXPECT_EQ(model->currentLine().get(), line) << at;
  }
  int told = 0;
  const auto token = model->currentLine().observe([&] { ++told; });
  // Going from 5.1 to 5.2 stays within the same line, so its observers must not be told.
  model->seek(5.2);
  EXPECT_EQ(told, 0);
}

TEST_F(LibraryRecordingDetailModelTest, TakesPlaybackTimesOnlyWhenTheyAreUsable) {
  const auto model = started();
  ASSERT_TRUE(playback->loaded());
  model->togglePlay();
  main.runUntilIdle();
  // A time that is not finite is ignored as a whole, as it could not be held within the movie's
  // length.
  for (const double at : {nan, std::numeric_limits<double>::infinity()}) {
    playback->advance(at);
    main.runUntilIdle();
    EXPECT_EQ(model->time().get(), 0);
  }
  playback->advance(-4);
  main.runUntilIdle();
  EXPECT_EQ(model->time().get(), 0);
  // 75 is held at the movie's 60 seconds, and the skip back counts from there: 60 - 5 = 55. The
  // NaN seek in between never reaches the player.
  playback->advance(75);
  main.runUntilIdle();
  EXPECT_EQ(model->time().get(), 60);
  model->seek(nan);
  EXPECT_EQ(playback->seeks(), std::vector<double>{});
  model->skip(false);
  EXPECT_EQ(playback->seeks(), std::vector<double>{55});
}

TEST_F(LibraryRecordingDetailModelTest, PlaysAgainFromTheStartAtTheEnd) {
  const auto model = started();
  // 0.03 s before the end already counts as the end, so play first seeks to 0. Without that the
  // movie would stop again almost at once.
  model->seek(59.97);
  model->togglePlay();
  main.runUntilIdle();
  EXPECT_EQ(playback->calls().back(), Call::of(Call::Kind::play));
  EXPECT_EQ(playback->seeks().back(), 0);
  EXPECT_TRUE(model->isPlaying().get());
  model->togglePlay();
  main.runUntilIdle();
  EXPECT_EQ(playback->calls().back(), Call::of(Call::Kind::pause));
  EXPECT_FALSE(model->isPlaying().get());
}

TEST_F(LibraryRecordingDetailModelTest, AFailedMovieNeitherSeeksNorPlaysUntilItIsReady) {
  // Has to be set before the model starts, as the load made by the start is what fails.
  playback->plays = false;
  const auto model = started();
  EXPECT_TRUE(model->playbackFailed().get());
  const std::size_t calls = playback->calls().size();
  model->seek(3);
  model->togglePlay();
  EXPECT_EQ(playback->calls().size(), calls);
  // Events are handed straight to the model here. A ready event clears the failure, and its length
  // replaces the item's 60. A NaN length is not taken over, so 30 stays.
  model->handle(LibraryPlaybackEvent::ready(30));
  EXPECT_FALSE(model->playbackFailed().get());
  model->handle(LibraryPlaybackEvent::ready(nan));
  EXPECT_EQ(model->duration().get(), 30);
}

TEST_F(LibraryRecordingDetailModelTest, MovesTheCursorWithinThePaneAndActivatesIt) {
  setTexts(wordsEvery(5, 1, 2));  // a 2 s step leaves a pause after every word: five lines
  const auto model = make();
  EXPECT_EQ(model->moveCursor(1), std::nullopt);
  EXPECT_TRUE(model->follows().get());
  run(model->start());
  ASSERT_EQ(model->paneLineCount(), 5U);
  ASSERT_EQ(model->paneCurrentLine(), std::nullopt);
  // With neither a cursor nor a current line, a step back enters the pane at its last line. Moving
  // the cursor also ends the following of playback.
  EXPECT_EQ(model->moveCursor(-1), 4U);
  EXPECT_FALSE(model->follows().get());
  EXPECT_EQ(model->moveCursor(3), 4U);
  // The smallest 64-bit number has no positive counterpart, so a step must be held at the first
  // line without being negated.
  EXPECT_EQ(model->moveCursor(std::numeric_limits<std::int64_t>::min()), 0U);
  EXPECT_EQ(model->moveCursor(3), 3U);
  model->activateCursor();
  EXPECT_EQ(model->cursor().get(), std::nullopt);
  EXPECT_TRUE(model->follows().get());
  EXPECT_EQ(playback->seeks().back(), 7);
  EXPECT_EQ(model->paneCurrentLine(), 3U);
  // Without a cursor, a step counts from the line being played: 3 - 2 = 1 here, and 3 + 1 = 4
  // after followPlayback has cleared the cursor.
  EXPECT_EQ(model->moveCursor(-2), 1U);
  model->followPlayback();
  EXPECT_EQ(model->cursor().get(), std::nullopt);
  EXPECT_EQ(model->moveCursor(1), 4U);
}

TEST_F(LibraryRecordingDetailModelTest, CopiesAndSavesAReadyPane) {
  // The second word starts just where the first ends, so with no pause between them both land on
  // one line, stamped with the first word's time.
  setTexts({{"Hello", 1, 0.5}, {"there", 1.5, 0.5}}, {{"Menu", 3, 4}});
  const auto model = make();
  run(model->load());
  model->copyPane();
  EXPECT_EQ(pasteboard->written,
            (std::vector<std::vector<PasteboardItem>>{{PasteboardText{"Transcript\n\n[00:01] Hello there\n"}}}));
  EXPECT_EQ(model->notice().get(), LibraryRecordingNotice::copied);
  // Changing the pane clears the notice, since it spoke of the other pane's text.
  model->setPane(Pane::screenText);
  EXPECT_EQ(model->notice().get(), std::nullopt);
  run(model->savePane());
  EXPECT_EQ(saver->saved(),
            (std::vector<FakeLibraryTextSaver::Saved>{{"Screen text\n\n[00:03] Menu\n", "Meeting (screen)"}}));
  EXPECT_EQ(model->notice().get(), LibraryRecordingNotice::saved);
  // Cancelling is no outcome to report, so the notice of the earlier save stays.
  saver->outcome = LibraryTextSaveOutcome::cancelled;
  run(model->savePane());
  EXPECT_EQ(model->notice().get(), LibraryRecordingNotice::saved);
  saver->outcome = LibraryTextSaveOutcome::failed;
  run(model->savePane());
  EXPECT_EQ(model->notice().get(), LibraryRecordingNotice::saveFailed);
  pasteboard->accepts = false;
  model->copyPane();
  EXPECT_EQ(model->notice().get(), LibraryRecordingNotice::copyFailed);
}

TEST_F(LibraryRecordingDetailModelTest, OffersNoOutputUnlessThePaneIsReady) {
  setTexts({}, {});
  const auto model = make();
  run(model->load());
  model->setPane(Pane::screenText);
  // Set by hand, as an empty pane gives no notice itself. Choosing the pane that is already shown
  // must not clear it.
  model->notice().set(LibraryRecordingNotice::copied);
  model->setPane(Pane::screenText);
  EXPECT_EQ(model->notice().get(), LibraryRecordingNotice::copied);
  EXPECT_EQ(model->paneOutput(), std::nullopt);
  model->copyPane();
  run(model->savePane());
  EXPECT_TRUE(pasteboard->written.empty());
  EXPECT_TRUE(saver->saved().empty());
}

TEST_F(LibraryRecordingDetailModelTest, StopReleasesThePlaybackAndStopsFollowingIt) {
  const auto model = started();
  model->togglePlay();
  main.runUntilIdle();
  // Checked before the stop so that the zero afterwards proves the model let go of the player.
  ASSERT_EQ(playback->listenerCount(), 1U);
  model->stop();
  main.runUntilIdle();
  EXPECT_FALSE(model->isPlaying().get());
  EXPECT_EQ(playback->listenerCount(), 0U);
  EXPECT_EQ(playback->loaded(), std::nullopt);
  // The stop must pause first and unload last, and nothing may reach the player after that.
  const std::vector<Call> tail(playback->calls().end() - 2, playback->calls().end());
  EXPECT_EQ(tail, (std::vector<Call>{Call::of(Call::Kind::pause), Call::of(Call::Kind::unload)}));
}

TEST_F(LibraryRecordingDetailModelTest, FollowsUpdatesOfTheSameItemOnly) {
  LibraryItem waiting = recording(IndexingState::pending);
  // Without a length the duration starts at 0, so the 60 seconds brought by the later update can
  // be seen to arrive.
  waiting.durationSeconds.reset();
  const auto model = make(std::nullopt, waiting);
  run(model->load());
  EXPECT_EQ(model->duration().get(), 0);
  setTexts(wordsEvery(2, 1, 1));
  run(model->update(item(2, LibraryItemKind::recording)));
  // The single request is that of the first load: an update for item 2 is ignored and reads
  // nothing.
  EXPECT_EQ(texts->requests().size(), 1U);
  run(model->update(recording()));
  EXPECT_EQ(model->duration().get(), 60);
  EXPECT_EQ(model->transcriptState().get(), LibraryReadingState::ready);
  run(model->tryAgain());
  EXPECT_EQ(retrier->requestCount(), 1);
}

TEST_F(LibraryRecordingDetailModelTest, ShowsOnlyTheNewestLoadWhateverOrderTheyFinishIn) {
  const auto held = std::make_shared<HeldTextReader>();
  reader = held;
  const auto model = make();
  spawn(main, model->load());
  spawn(main, model->load());
  main.runUntilIdle();
  ASSERT_EQ(held->held.size(), 2U);
  // The second load is answered first, with two words. The late answer to the first load has seven
  // and must be dropped, or old texts would replace newer ones.
  held->answer(1, LibraryItemTexts{std::nullopt, Transcript{wordsEvery(2, 1, 1), "en"}, OnScreenText{}, std::nullopt});
  main.runUntilIdle();
  held->answer(0, LibraryItemTexts{std::nullopt, Transcript{wordsEvery(7, 1, 1), "en"}, OnScreenText{}, std::nullopt});
  main.runUntilIdle();
  EXPECT_EQ(model->words().get().size(), 2U);
}

TEST_F(LibraryRecordingDetailModelTest, AsksForTheSpeechFilesWhenTheyAreMissing) {
  auto assets = std::make_shared<FakeSpeechAssets>(SpeechAssetState::notInstalled);
  speechAsset = SpeechAssetModel::make(main, nullptr, assets, "en", nullptr);
  // The model is a temporary that lives to the end of this statement, which is enough because run
  // drains the executor before it returns.
  run(make(std::nullopt, recording(IndexingState::assetNotInstalled))->load());
  EXPECT_EQ(speechAsset->phase().get(), SpeechAssetPhase::of(SpeechAssetPhase::Kind::missing));
  EXPECT_EQ(assets->stateRequests(), (std::vector<std::optional<std::string>>{"en"}));
}

TEST_F(LibraryRecordingDetailModelTest, PlacesMomentsOnTheTimeline) {
  const auto model = make();
  // The place is the share of the length, 15 / 60 = 0.25, and moments past the end are held at 1.
  // A negative or NaN moment has no place, and neither has any moment of a movie of unknown
  // length.
  EXPECT_EQ(model->timelinePlace(15), 0.25);
  EXPECT_EQ(model->timelinePlace(90), 1.0);
  EXPECT_EQ(model->timelinePlace(-1), std::nullopt);
  EXPECT_EQ(model->timelinePlace(nan), std::nullopt);
  LibraryItem unknown = recording();
  unknown.durationSeconds.reset();
  EXPECT_EQ(make(std::nullopt, unknown)->timelinePlace(15), std::nullopt);
}

// Needs no fixture, as the standard labels are made without a model.
TEST(LibraryRecordingDetailLabels, StandardLabelsAreTheInterfaceTexts) {
  const auto labels = LibraryRecordingDetailModel::Labels::standard();
  EXPECT_EQ(labels.transcript, "Machine transcript");
  EXPECT_EQ(labels.screenText, "Text read by the computer");
  EXPECT_EQ(labels.fileName("Meeting", Pane::transcript), "Meeting transcript");
  EXPECT_EQ(labels.fileName("Meeting", Pane::screenText), "Meeting screen text");
}

}  // namespace
}  // namespace quorvel
