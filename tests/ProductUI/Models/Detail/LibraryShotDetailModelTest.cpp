/*
 * Drives the detail model of a library shot against fakes for its text source, reading retrier and
 * pasteboard. A test builds a model from an item, with or without a search hit, and runs load() or
 * update() on a manual executor before it reads words, text state or notice. Boxes of a hit and
 * pixel sizes are there without a load, while words need one. The doubles belong to the fixture,
 * so two models in one test share them and their recorded requests and writes add up. Where
 * finishing order matters, a reader that holds its answers replaces the fixture's text source.
 */
#include "ProductUI/Models/Detail/LibraryShotDetailModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../LibrarySamples.h"
#include "DetailDoubles.h"
#include "ProductUI/Models/Doubles/FakeLibraryItemTexts.h"
#include "ProductUI/Models/Doubles/FakeLibraryReadingRetrier.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {
namespace {

using namespace samples;
using Word = LibraryShotDetailModel::Word;

const NormalisedRect helloBox{0.1, 0.1, 0.2, 0.1};
const NormalisedRect worldBox{0.4, 0.1, 0.2, 0.1};
const NormalisedRect loneBox{0.1, 0.5, 0.3, 0.1};

// "Hello world" with its two words, then "Lone" recognised as a line only.
RecognisedText helloText() {
  // "Lone" carries no words of its own. The model makes one word of such a line, with the text and
  // box of the whole line.
  return RecognisedText{
      {RecognisedLine{"Hello world", {0.1, 0.1, 0.5, 0.1}, 1, {{"Hello", helloBox}, {"world", worldBox}}},
       RecognisedLine{"Lone", loneBox, 1, {}}}};
}

// The item has number 1, the id under which the fixture stores its text, so a load finds
// something. An empty state stands for an item without any reading state.
LibraryItem shot(std::optional<IndexingState> state = IndexingState::done,
                 LibraryItemKind kind = LibraryItemKind::screenshot) {
  LibraryItem made = item(1, kind);
  made.indexing.shotText = state;
  return made;
}

// Makes one match for each inner list, so a test can spread boxes over several matches and see
// that none is lost.
SearchHit textHit(std::vector<std::vector<NormalisedRect>> boxesPerMatch,
                  SearchSource source = SearchSource::shotText) {
  SearchHit found = hit(shot(), source, {});
  for (auto& boxes : boxesPerMatch) found.matches.push_back(SearchMatch{"hello", std::nullopt, std::nullopt, boxes});
  return found;
}

class LibraryShotDetailModelTest : public ::testing::Test {
 protected:
  // Without a reader of its own a model reads from the fixture's texts. Retrier and pasteboard are
  // the fixture's in either case.
  std::shared_ptr<LibraryShotDetailModel> make(LibraryItem opened, std::optional<SearchHit> from = std::nullopt,
                                               std::shared_ptr<LibraryItemTextReading> reader = nullptr) {
    return LibraryShotDetailModel::make(std::move(opened), std::move(from), reader ? reader : texts, retrier,
                                        pasteboard);
  }

  // Returns once the executor has nothing left to run. A task that still waits for a held answer
  // stays suspended, and a later run picks it up.
  void run(Task<void> task) {
    spawn(main, std::move(task));
    main.runUntilIdle();
  }

  std::vector<std::string> textsOf(const std::vector<Word>& words) {
    std::vector<std::string> shown;
    for (const auto& word : words) shown.push_back(word.text);
    return shown;
  }

  ManualExecutor main;
  // Only the recognised text is filled; the other three parts stay empty.
  std::shared_ptr<FakeLibraryItemTexts> texts = std::make_shared<FakeLibraryItemTexts>(
      std::unordered_map<Uuid, LibraryItemTexts>{{id(1), LibraryItemTexts{helloText(), {}, {}, {}}}});
  std::shared_ptr<FakeLibraryReadingRetrier> retrier = std::make_shared<FakeLibraryReadingRetrier>();
  std::shared_ptr<CollectingPasteboard> pasteboard = std::make_shared<CollectingPasteboard>();
};

TEST_F(LibraryShotDetailModelTest, TakesTheBoxesOfRecognisedTextHitsOnly) {
  const NormalisedRect a{0.1, 0.1, 0.1, 0.1};
  const NormalisedRect b{0.2, 0.2, 0.1, 0.1};
  const NormalisedRect c{0.3, 0.3, 0.1, 0.1};
  const NormalisedRect d{0.4, 0.4, 0.1, 0.1};
  // Boxes of all matches form one flat list in match order, three from the first and one from the
  // second. They come from the hit itself, so no load is needed.
  EXPECT_EQ(make(shot(), textHit({{a, b, c}, {d}}))->matches(), (std::vector<NormalisedRect>{a, b, c, d}));
  // The box equals that of the loaded word "Hello", so only the source of the hit can keep the
  // word from being drawn.
  for (const SearchSource source : {SearchSource::spoken, SearchSource::shown, SearchSource::series}) {
    const auto model = make(shot(), textHit({{helloBox}}, source));
    run(model->load());
    EXPECT_TRUE(model->matches().empty());
    EXPECT_TRUE(model->drawnWords().empty());
  }
  EXPECT_TRUE(make(shot())->matches().empty());
}

TEST_F(LibraryShotDetailModelTest, BuildsTheWordListAndMatchesBoxesWithinATenThousandth) {
  // Each number is 0.00005 away from helloBox, which is within 0.0001, so "Hello" counts as
  // matched. The x of the next box is 0.0002 away from worldBox, so "world" does not, although its
  // other three numbers are equal.
  const NormalisedRect nearHello{0.10005, 0.09995, 0.20005, 0.10005};
  const NormalisedRect offWorld{0.4002, 0.1, 0.2, 0.1};
  const auto model = make(shot(), textHit({{nearHello, offWorld}}));
  run(model->load());
  EXPECT_EQ(model->words().get(),
            (std::vector<Word>{
                {0, "Hello", helloBox, 0, true}, {1, "world", worldBox, 0, false}, {2, "Lone", loneBox, 1, false}}));
  EXPECT_EQ(model->plainText(), "Hello world\nLone");
  // Matched words are drawn even while showsWords is off; switching it on adds the rest in reading
  // order.
  EXPECT_EQ(textsOf(model->drawnWords()), (std::vector<std::string>{"Hello"}));
  model->showsWords().set(true);
  EXPECT_EQ(textsOf(model->drawnWords()), (std::vector<std::string>{"Hello", "world", "Lone"}));
}

TEST_F(LibraryShotDetailModelTest, CutsDamagedBoxesToThePictureAndDropsEmptyOnes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // "a" reaches from -0.1 to 0.2 across and from 0.9 to 1.2 down, so 0 to 0.2 and 0.9 to 1 remain.
  // "b" has no usable x and "c" starts beyond the picture, so both are dropped.
  texts->set(
      LibraryItemTexts{
          RecognisedText{{RecognisedLine{
              "a b c", {0, 0, 1, 1}, 1, {{"a", {-0.1, 0.9, 0.3, 0.3}}, {"b", {nan, 0, 1, 1}}, {"c", {2, 2, 1, 1}}}}}},
          {},
          {},
          {}},
      id(1));
  const auto model = make(shot());
  run(model->load());
  ASSERT_EQ(textsOf(model->words().get()), std::vector<std::string>{"a"});
  const NormalisedRect cut = model->words().get().front().box;
  // Cutting adds and subtracts fractions that binary numbers cannot hold exactly, hence the tiny
  // tolerance.
  EXPECT_NEAR(cut.x, 0, 1e-12);
  EXPECT_NEAR(cut.y, 0.9, 1e-12);
  EXPECT_NEAR(cut.width, 0.2, 1e-12);
  EXPECT_NEAR(cut.height, 0.1, 1e-12);
  // Plain text is taken from the line, so dropping a word's box does not drop its text from a
  // copy.
  EXPECT_EQ(model->plainText(), "a b c");
}

TEST_F(LibraryShotDetailModelTest, TextStateFollowsKindAndReadingState) {
  // One row gives an item, whether text is stored for it, the text state before and after load(),
  // and whether load() asks the reader at all.
  struct Case {
    LibraryItemKind kind;
    std::optional<IndexingState> state;
    bool storesLines;
    LibraryShotTextState atStart;
    LibraryShotTextState afterLoad;
    bool asks;
  };
  const auto screenshot = LibraryItemKind::screenshot;
  // Only a reading that is done makes load() ask, even when text is stored for another state. A
  // gif or series that is done is asked for too and gets words, but its text state stays notRead,
  // since that state reports on screenshots alone.
  const std::vector<Case> cases{
      {screenshot, IndexingState::pending, true, LibraryShotTextState::reading, LibraryShotTextState::reading, false},
      {screenshot, IndexingState::done, true, LibraryShotTextState::loading, LibraryShotTextState::found, true},
      {screenshot, IndexingState::done, false, LibraryShotTextState::loading, LibraryShotTextState::nothingFound, true},
      {screenshot, IndexingState::off, true, LibraryShotTextState::off, LibraryShotTextState::off, false},
      {screenshot, IndexingState::failed, true, LibraryShotTextState::failed, LibraryShotTextState::failed, false},
      {screenshot, IndexingState::languageNotSupported, true, LibraryShotTextState::notRead,
       LibraryShotTextState::notRead, false},
      {screenshot, IndexingState::assetNotInstalled, true, LibraryShotTextState::notRead, LibraryShotTextState::notRead,
       false},
      {screenshot, std::nullopt, true, LibraryShotTextState::notRead, LibraryShotTextState::notRead, false},
      {LibraryItemKind::gif, IndexingState::done, true, LibraryShotTextState::notRead, LibraryShotTextState::notRead,
       true},
      {LibraryItemKind::series, IndexingState::done, true, LibraryShotTextState::notRead, LibraryShotTextState::notRead,
       true},
  };
  for (const auto& [kind, state, storesLines, atStart, afterLoad, asks] : cases) {
    // A fresh reader for each row keeps the request count at 0 or 1.
    auto reader = std::make_shared<FakeLibraryItemTexts>();
    reader->set(LibraryItemTexts{storesLines ? helloText() : RecognisedText{}, {}, {}, {}}, id(1));
    const auto model = make(shot(state, kind), std::nullopt, reader);
    EXPECT_EQ(model->textState().get(), atStart);
    run(model->load());
    EXPECT_EQ(model->textState().get(), afterLoad);
    EXPECT_EQ(reader->requests().size(), asks ? 1U : 0U);
    // Words depend on the request and the stored text, not on the text state, so the gif and
    // series rows have words here.
    EXPECT_EQ(model->hasWords(), asks && storesLines);
  }
}

TEST_F(LibraryShotDetailModelTest, DrawsWordsOnTheVisiblePartOfAMarkedUpPicture) {
  texts->set(
      LibraryItemTexts{
          RecognisedText{{RecognisedLine{
              "a b c",
              {0, 0, 1, 1},
              1,
              {{"right", {0.6, 0.1, 0.2, 0.1}}, {"left", {0.1, 0.1, 0.2, 0.1}}, {"across", {0.4, 0.2, 0.2, 0.1}}}}}},
          {},
          {},
          {}},
      id(1));
  const auto model = make(shot());
  run(model->load());
  model->showsWords().set(true);
  // The markup shows the right half, x from 0.5 to 1. "right" moves to (0.6 - 0.5) / 0.5 = 0.2 and
  // widens to 0.2 / 0.5 = 0.4. "across" is first cut to 0.5 to 0.6, then lands at 0 with width
  // 0.2. "left" ends at 0.3 and disappears.
  const auto placed = model->drawnWords(LibraryPictureMarkup{{0.5, 0, 0.5, 1}, 100, 200});
  ASSERT_EQ(textsOf(placed), (std::vector<std::string>{"right", "across"}));
  EXPECT_NEAR(placed[0].box.x, 0.2, 1e-12);
  EXPECT_NEAR(placed[0].box.width, 0.4, 1e-12);
  EXPECT_NEAR(placed[1].box.x, 0, 1e-12);
  EXPECT_NEAR(placed[1].box.y, 0.2, 1e-12);
  EXPECT_NEAR(placed[1].box.width, 0.2, 1e-12);
  // A word keeps its id when others before it are left out, so ids must not be used as positions
  // in the drawn list.
  EXPECT_EQ(placed[1].id, 2);
  // A visible part without width shows no words, and there is no division by that zero width to
  // spoil a box.
  EXPECT_TRUE(model->drawnWords(LibraryPictureMarkup{{0.5, 0, 0, 1}, 100, 200}).empty());
  // A markup that shows the whole picture must leave the boxes exactly equal, not just close.
  EXPECT_EQ(model->drawnWords(LibraryPictureMarkup{{0, 0, 1, 1}, 100, 200}), model->drawnWords());
  EXPECT_EQ(model->drawnWords(std::nullopt), model->drawnWords());
}

TEST_F(LibraryShotDetailModelTest, CopiesFoundTextAndSaysHowItWent) {
  const auto model = make(shot());
  run(model->load());
  // A refused write is reported and leaves nothing in the written list; the next accepted one
  // replaces the notice.
  pasteboard->accepts = false;
  model->copyText();
  EXPECT_EQ(model->notice().get(), LibraryShotNotice::copyFailed);
  pasteboard->accepts = true;
  model->copyText();
  EXPECT_EQ(model->notice().get(), LibraryShotNotice::copied);
  EXPECT_EQ(pasteboard->written, (std::vector<std::vector<PasteboardItem>>{{PasteboardText{"Hello world\nLone"}}}));

  // Replaces the stored text for the same id. The first model keeps what it has loaded, so a
  // second one is needed to see the empty text.
  texts->set(LibraryItemTexts{RecognisedText{}, {}, {}, {}}, id(1));
  const auto empty = make(shot());
  run(empty->load());
  ASSERT_EQ(empty->textState().get(), LibraryShotTextState::nothingFound);
  empty->copyText();
  // With nothing to copy there is neither a write nor a notice. The one entry counted below is
  // from the first model.
  EXPECT_EQ(empty->notice().get(), std::nullopt);
  EXPECT_EQ(pasteboard->written.size(), 1U);
}

TEST_F(LibraryShotDetailModelTest, ZoomsThroughTheStepsFromTheFactorInEffect) {
  const auto model = make(shot());
  // The last two numbers are the factor in effect and the factor at which the picture fits. Both
  // are 1 here, so there is nothing smaller to go to and zoomOut leaves the zoom alone.
  const PictureLayout actual{{100, 100}, {100, 100}, {0, 0, 100, 100}, 1, 1};
  EXPECT_FALSE(model->canZoomOut(actual));
  model->zoomOut(actual);
  EXPECT_EQ(model->zoom().get(), PictureZoom::fit());
  // At factor 8 the steps are used up, while zooming out is still possible because fitting lies at
  // 1.
  const PictureLayout largest{{100, 100}, {800, 800}, {0, 0, 800, 800}, 8, 1};
  EXPECT_FALSE(model->canZoomIn(largest));
  model->zoomIn(largest);
  EXPECT_EQ(model->zoom().get(), PictureZoom::fit());
  EXPECT_TRUE(model->canZoomOut(largest));

  // The zoom is still "fit", which names no number, so the step is counted from the layout's 0.37
  // and leads to 0.5.
  const PictureLayout fitted{{370, 370}, {370, 370}, {0, 0, 370, 370}, 0.37, 0.37};
  EXPECT_TRUE(model->canZoomIn(fitted));
  model->zoomIn(fitted);
  EXPECT_EQ(model->zoom().get(), PictureZoom::by(0.5));

  int told = 0;
  const auto token = model->zoom().observe([&] { ++told; });
  // The first call changes the zoom from 0.5 to 1 and tells the observer; the second sets an equal
  // value and stays silent.
  model->zoomToActualSize();
  model->zoomToActualSize();
  EXPECT_EQ(told, 1);
  model->zoomToFit();
  EXPECT_EQ(model->zoom().get(), PictureZoom::fit());
}

TEST_F(LibraryShotDetailModelTest, ReloadsOnlyForAChangedVersionOfTheSameItem) {
  const auto model = make(shot(IndexingState::pending));
  run(model->load());
  // An equal item and an item with another id are both ignored, so neither leads to a request nor
  // touches the state.
  run(model->update(shot(IndexingState::pending)));
  run(model->update(item(2)));
  EXPECT_TRUE(texts->requests().empty());
  EXPECT_EQ(model->textState().get(), LibraryShotTextState::reading);

  // The id is the same but the state differs, so the model takes the new item and loads its text
  // by itself.
  run(model->update(shot(IndexingState::done)));
  EXPECT_EQ(texts->requests(), std::vector<Uuid>{id(1)});
  EXPECT_EQ(model->textState().get(), LibraryShotTextState::found);
  EXPECT_EQ(model->item().get(), shot(IndexingState::done));
}

TEST_F(LibraryShotDetailModelTest, ShowsOnlyTheNewestLoadWhateverOrderTheyFinishIn) {
  const auto reader = std::make_shared<HeldTextReader>();
  const auto model = make(shot(), std::nullopt, reader);
  // This load reaches the reader and waits there as request 0.
  spawn(main, model->load());
  main.runUntilIdle();
  LibraryItem renamed = shot();
  // Any difference in the item counts as a new version, even one that leaves the reading state at
  // done, so update() starts request 1 while request 0 still waits.
  renamed.firstWords = "Hello";
  spawn(main, model->update(renamed));
  main.runUntilIdle();
  ASSERT_EQ(reader->held.size(), 2U);
  // The newer request is answered first. The older answer then arrives last and must not overwrite
  // it.
  reader->answer(1, LibraryItemTexts{helloText(), {}, {}, {}});
  main.runUntilIdle();
  reader->answer(0, LibraryItemTexts{RecognisedText{{RecognisedLine{"stale", loneBox, 1, {}}}}, {}, {}, {}});
  main.runUntilIdle();
  EXPECT_EQ(model->plainText(), "Hello world\nLone");

  // A load that asks nothing (the reading is pending again) outruns one still waiting for its text.
  spawn(main, model->update(shot()));
  main.runUntilIdle();
  ASSERT_EQ(reader->held.size(), 3U);
  // This update sends no request, yet it still outdates request 2. If only loads that ask were
  // counted, the late answer would bring words back to an item that is being read again.
  run(model->update(shot(IndexingState::pending)));
  reader->answer(2, LibraryItemTexts{helloText(), {}, {}, {}});
  main.runUntilIdle();
  EXPECT_EQ(model->textState().get(), LibraryShotTextState::reading);
  EXPECT_FALSE(model->hasWords());
}

TEST_F(LibraryShotDetailModelTest, TryAgainAsksTheRetrierAndChangesNothing) {
  const auto model = make(shot(IndexingState::failed));
  // Asking is all that happens here: the state stays failed and is not set to reading in advance.
  run(model->tryAgain());
  EXPECT_EQ(retrier->requestCount(), 1);
  EXPECT_EQ(model->textState().get(), LibraryShotTextState::failed);
}

TEST_F(LibraryShotDetailModelTest, PixelSizesNeedBothSidesAboveZero) {
  LibraryItem sized = shot();
  sized.pixelWidth = 640;
  sized.pixelHeight = 480;
  EXPECT_EQ(make(sized)->pixelSize(), (PictureSize{640, 480}));
  // A markup's own pixel size goes before the item's when both its sides are above zero.
  EXPECT_EQ(make(sized)->pixelSize(LibraryPictureMarkup{{0, 0, 1, 1}, 320, 200}), (PictureSize{320, 200}));
  // One unusable side rejects the markup's size as a whole. The result is 640 by 480 from the
  // item, not a mix such as 640 by 200.
  EXPECT_EQ(make(sized)->pixelSize(LibraryPictureMarkup{{0, 0, 1, 1}, 0, 200}), (PictureSize{640, 480}));
  sized.pixelHeight = 0;
  EXPECT_EQ(make(sized)->pixelSize(), std::nullopt);
  sized.pixelHeight = -4;
  EXPECT_EQ(make(sized)->pixelSize(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace quorvel
