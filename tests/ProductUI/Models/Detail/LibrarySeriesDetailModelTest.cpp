/*
 * Checks the series detail model, which lists a series' pictures, picks one by second and shows
 * the text lines read around it. The pictures are listed on a shared thread pool while the rest
 * runs on a manual main executor, so the tests keep running that executor until a condition holds
 * instead of draining it once. Text reads, the pasteboard and the file manager are fakes that
 * record what they were asked. As in any test here, replacements for the listing or the reader
 * must be in place before the model is made.
 */
#include "ProductUI/Models/Detail/LibrarySeriesDetailModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "../LibrarySamples.h"
#include "DetailDoubles.h"
#include "ProductUI/Models/Doubles/FakeLibraryFiles.h"
#include "ProductUI/Models/Doubles/FakeLibraryItemTexts.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "Support/Eventually.h"
#include "Support/TaskEnd.h"
#include "Understanding/Doubles/FakeSeriesPictures.h"

namespace quorvel {
namespace {

using namespace samples;
using PicturesState = LibrarySeriesDetailModel::PicturesState;

// Shared by the item and the fake listings, so the picture paths the tests expect can be built
// from it.
const std::filesystem::path seriesFolder = "/pictures/Screenshot Series";

// An empty seriesText stands for a series without a reading state, whose lines are not asked for.
// The pixel size is what the items made for single pictures take over.
LibraryItem series(std::optional<IndexingState> seriesText = IndexingState::done) {
  LibraryItem made = item(1, LibraryItemKind::series);
  made.fileURL = seriesFolder;
  made.pixelWidth = 1280;
  made.pixelHeight = 800;
  made.indexing.seriesText = seriesText;
  return made;
}

// Notes the thread it lists on.
class NotingListing final : public SeriesPictureListing {
 public:
  Expected<SeriesPictureList, UnderstandingError> pictures(const std::filesystem::path& inSeriesAt) const override {
    listedOn = std::this_thread::get_id();
    return FakeSeriesPictures(3, 3, seriesFolder).pictures(inSeriesAt);
  }
  // Mutable because pictures() is const. It is written on the listing thread and read by the test
  // after the load has finished, so the two do not overlap.
  mutable std::thread::id listedOn;
};

class LibrarySeriesDetailModelTest : public ::testing::Test {
 protected:
  // Without a revealer the model cannot show files, which is the default here. Tests of that
  // action pass one in.
  std::shared_ptr<LibrarySeriesDetailModel> make(std::optional<SearchHit> from = std::nullopt,
                                                 LibraryItem opened = series(),
                                                 std::shared_ptr<LibraryFileRevealing> revealer = nullptr) {
    return LibrarySeriesDetailModel::make(std::move(opened), std::move(from), listing, reader, pasteboard,
                                          std::move(revealer));
  }

  std::shared_ptr<LibrarySeriesDetailModel> loaded(std::optional<SearchHit> from = std::nullopt,
                                                   LibraryItem opened = series(),
                                                   std::shared_ptr<LibraryFileRevealing> revealer = nullptr) {
    auto model = make(std::move(from), std::move(opened), std::move(revealer));
    run(model->load());
    return model;
  }

  // The listing runs on the shared pool: the main executor is driven until the condition holds, however
  // long a loaded machine takes. Should the tasks hang, they are cancelled and waited for before the test
  // stops: the pool comes back to the main executor, which the test owns.
  void pumpUntil(const std::function<bool()>& done, const std::vector<TaskHandle<void>>& tasks) {
    // Each try drains the executor before it asks, since the pool may hand work back at any moment
    // between two tries.
    const auto pumped = [this](const std::function<bool()>& holds) {
      return testing::eventually([&] {
        main.runUntilIdle();
        return holds();
      });
    };
    if (!pumped(done)) {
      for (const TaskHandle<void>& task : tasks) task.cancel();
      // Cancelled tasks still need the main executor to reach their end, so this wait goes on
      // driving it.
      testing::stopAtHang("the series' tasks", [&] {
        return pumped([&] { return std::ranges::all_of(tasks, &TaskHandle<void>::isFinished); });
      });
    }
    // The condition may hold while work is still queued, so one last drain lets the checks see a
    // settled model.
    main.runUntilIdle();
  }

  // Waits for the task itself to finish, as an idle executor may only mean that the pool is still
  // busy.
  void run(Task<void> task) {
    const TaskHandle<void> running = spawn(main, std::move(task));
    pumpUntil([&] { return running.isFinished(); }, {running});
  }

  // Declared first and so destroyed last, after the members that tasks coming back to it may use.
  ManualExecutor main;
  // Three pictures taken 3 seconds apart, at 0, 3 and 6.
  std::shared_ptr<SeriesPictureListing> listing = std::make_shared<FakeSeriesPictures>(3, 3, seriesFolder);
  // Only the series lines are filled in. They are not sorted by time on purpose of the checks
  // below, which expect them in stored order.
  std::shared_ptr<FakeLibraryItemTexts> texts = std::make_shared<FakeLibraryItemTexts>(
      std::unordered_map<Uuid, LibraryItemTexts>{{id(1), LibraryItemTexts{{},
                                                                          {},
                                                                          {},
                                                                          std::vector<ShownText>{
                                                                              {"Inbox", 2, 4},
                                                                              {"Draft", 3, 3.5},
                                                                              {"Sent", 1, 2.9995},
                                                                              {"Later", 7, 8},
                                                                          }}}});
  std::shared_ptr<LibraryItemTextReading> reader = texts;
  std::shared_ptr<CollectingPasteboard> pasteboard = std::make_shared<CollectingPasteboard>();
};

TEST(LibrarySeriesDetailModelIndex, PicksTheLastPictureTakenByTheSecond) {
  const std::vector<double> offsets{0, 3, 6};
  // 5 lies between 3 and 6 and gives picture 1. A small tolerance lets 5.995 count as 6 and 2.995
  // as 3. Seconds before the first picture and NaN give 0, and those after the last give the last.
  const std::vector<std::pair<double, std::size_t>> cases{
      {5, 1}, {5.995, 2}, {2.995, 1}, {-4, 0}, {100, 2}, {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& [second, index] : cases)
    EXPECT_EQ(LibrarySeriesDetailModel::index(second, offsets), index) << second;
  EXPECT_EQ(LibrarySeriesDetailModel::index(5, {}), 0U);
  // Unsorted offsets have no right answer, but the index must still stay within the list.
  EXPECT_LT(LibrarySeriesDetailModel::index(5, {9, 1, 4, 0}), 4U);
}

TEST_F(LibrarySeriesDetailModelTest, ListsOffTheMainThreadAndOpensAtTheHitsSecond) {
  const auto noting = std::make_shared<NotingListing>();
  listing = noting;
  // The first match that has a second decides: "draft" has none, so 5 is taken and 7 is not looked
  // at. With pictures at 0, 3 and 6, that opens index 1.
  const auto model = make(hit(series(), SearchSource::series, {match("draft"), match("inbox", 5), match("x", 7)}));
  EXPECT_EQ(model->openedAt(), 5);
  EXPECT_EQ(model->picturesState().get(), PicturesState::loading);
  run(model->load());
  EXPECT_NE(noting->listedOn, std::this_thread::get_id());
  EXPECT_EQ(model->picturesState().get(), PicturesState::shown);
  EXPECT_EQ(model->count(), 3U);
  EXPECT_EQ(model->index().get(), 1U);
}

TEST_F(LibrarySeriesDetailModelTest, OpensTheFirstPictureWithoutATimedSeriesHit) {
  // The second hit has a time but comes from another source, and the third has the right source
  // but no time. Neither may choose a picture.
  const std::vector<std::optional<SearchHit>> hits{std::nullopt, hit(series(), SearchSource::shown, {match("a", 5)}),
                                                   hit(series(), SearchSource::series, {match("a")})};
  for (const auto& opening : hits) {
    const auto model = loaded(opening);
    EXPECT_EQ(model->openedAt(), std::nullopt);
    EXPECT_EQ(model->index().get(), 0U);
  }
}

TEST_F(LibrarySeriesDetailModelTest, AnUnreadableSeriesOffersNothing) {
  listing = std::make_shared<FakeSeriesPictures>(SeriesPictureList{}, UnderstandingError::unreadable());
  // A revealer is given, so it is the lack of a picture that rules out showing the file.
  const auto files = std::make_shared<FakeLibraryFiles>();
  const auto model = loaded(std::nullopt, series(), files);
  EXPECT_EQ(model->picturesState().get(), PicturesState::unreadable);
  EXPECT_EQ(model->current(), std::nullopt);
  EXPECT_EQ(model->currentItem(), std::nullopt);
  EXPECT_EQ(model->currentDate(), std::nullopt);
  EXPECT_FALSE(model->canShowNext());
  EXPECT_FALSE(model->canRevealInFinder());
  // Without a current picture both actions do nothing, and they leave no failure notice either.
  model->copy();
  model->revealInFinder();
  EXPECT_TRUE(pasteboard->written.empty());
  EXPECT_TRUE(files->revealed.empty());
  EXPECT_EQ(model->notice().get(), std::nullopt);
}

TEST_F(LibrarySeriesDetailModelTest, ReadsLinesOnlyWhenTheSeriesHasAReadingState) {
  EXPECT_TRUE(loaded(std::nullopt, series(std::nullopt))->lines().get().empty());
  // Has to be checked before the next model loads, because both share the same reader.
  EXPECT_TRUE(texts->requests().empty());
  // A pending series already shows its four lines, so a reading state of any progress is enough to
  // ask for them here.
  EXPECT_EQ(loaded(std::nullopt, series(IndexingState::pending))->lines().get().size(), 4U);
  EXPECT_EQ(texts->requests(), std::vector<Uuid>{id(1)});
}

TEST_F(LibrarySeriesDetailModelTest, ShowsTheLinesThatTouchTheCurrentPicture) {
  // Two pictures, at 0 and 3, so the second is also the last.
  listing = std::make_shared<FakeSeriesPictures>(2, 3, seriesFolder);
  const auto model = loaded();
  const auto textsOf = [](const std::vector<ShownText>& lines) {
    std::vector<std::string> shown;
    for (const auto& line : lines) shown.push_back(line.text);
    return shown;
  };
  // The first picture lasts until 3. "Inbox" runs from 2 to 4 and touches it, while "Draft" starts
  // at exactly 3 and belongs to the next.
  EXPECT_EQ(textsOf(model->currentLines()), (std::vector<std::string>{"Inbox", "Sent"}));
  model->showNext();
  // "Sent" ends at 2.9995, close enough to 3 to touch this picture as well. The last picture has
  // no end, so "Later" at 7 is included.
  EXPECT_EQ(textsOf(model->currentLines()), (std::vector<std::string>{"Inbox", "Draft", "Sent", "Later"}));
}

TEST_F(LibrarySeriesDetailModelTest, StepsCopiesAndClearsTheNoticeWhenMoving) {
  const auto files = std::make_shared<FakeLibraryFiles>();
  const auto model = loaded(std::nullopt, series(), files);
  model->copy();
  EXPECT_EQ(pasteboard->written,
            (std::vector<std::vector<PasteboardItem>>{{PasteboardFile{seriesFolder / "Screenshot 1.heic"}}}));
  EXPECT_EQ(model->notice().get(), LibrarySeriesNotice::copied);
  // There is nothing before the first picture, so no move takes place and the notice stays. The
  // steps forward do move and clear it.
  model->showPrevious();
  EXPECT_EQ(model->notice().get(), LibrarySeriesNotice::copied);
  model->showNext();
  model->showNext();
  EXPECT_EQ(model->notice().get(), std::nullopt);
  EXPECT_FALSE(model->canShowNext());
  pasteboard->accepts = false;
  model->copy();
  // Already at the last of three pictures, so the index stays 2 and the failure notice is kept.
  model->showNext();
  EXPECT_EQ(model->index().get(), 2U);
  EXPECT_EQ(model->notice().get(), LibrarySeriesNotice::copyFailed);
  EXPECT_TRUE(model->canRevealInFinder());
  model->revealInFinder();
  EXPECT_EQ(files->revealed, (std::vector<std::vector<std::filesystem::path>>{{seriesFolder / "Screenshot 3.heic"}}));
  // The argument is not an index: 1 leads to picture 0. As this is a real move, the notice goes.
  model->open(1);
  EXPECT_EQ(model->index().get(), 0U);
  EXPECT_EQ(model->notice().get(), std::nullopt);
  EXPECT_FALSE(loaded()->canRevealInFinder());
}

TEST_F(LibrarySeriesDetailModelTest, AShowInFilesThatNothingCarriedOutIsToldWhileItsPictureIsShown) {
  const auto files = std::make_shared<FakeLibraryFiles>();
  files->reveals = false;
  // Holds the answer back until failHeldReveals, which lets the test act between the request and
  // its failure.
  files->failsLater = true;
  const auto model = loaded(std::nullopt, series(), files);
  model->revealInFinder();
  EXPECT_EQ(model->notice().get(), std::nullopt) << "not before the file manager's answer";
  files->failHeldReveals();
  EXPECT_EQ(model->notice().get(), LibrarySeriesNotice::revealFailed);

  model->revealInFinder();
  // Moving on before the answer arrives clears the earlier notice, and the late failure must not
  // set it again.
  model->showNext();
  files->failHeldReveals();
  EXPECT_EQ(model->notice().get(), std::nullopt) << "the picture it was about is no longer shown";
}

TEST_F(LibrarySeriesDetailModelTest, StandsForEachPictureWithAnItemOfItsOwn) {
  const auto model = loaded();
  const LibraryItem first = *model->currentItem();
  Uuid::Bytes expected = id(1).bytes();
  // A picture's id is the series' id with the last byte XORed with the picture's number. Counting
  // from 1 matters, as XOR with 0 would give the series' own id.
  expected[15] ^= 1;
  EXPECT_EQ(first.id, Uuid(expected));
  EXPECT_EQ(first.kind, LibraryItemKind::screenshot);
  EXPECT_EQ(first.fileURL, seriesFolder / "Screenshot 1.heic");
  EXPECT_EQ(first.pixelWidth, 1280);
  EXPECT_EQ(first.indexing, ItemIndexing{});
  model->showNext();
  model->showNext();
  const LibraryItem third = *model->currentItem();
  // Starts again from the series' id, or the 1 from the first picture would still be mixed in.
  expected = id(1).bytes();
  expected[15] ^= 3;
  EXPECT_EQ(third.id, Uuid(expected));
  // The third picture was taken 2 * 3 = 6 seconds after the series began.
  EXPECT_EQ(third.createdAt, series().createdAt + std::chrono::seconds(6));
  EXPECT_EQ(model->currentDate(), third.createdAt);
}

TEST_F(LibrarySeriesDetailModelTest, AnUpdateReplacesTheLinesAndKeepsThePictures) {
  const auto model = loaded();
  model->showNext();
  texts->set(LibraryItemTexts{{}, {}, {}, std::vector<ShownText>{{"New", 0, 9}}}, id(1));
  LibraryItem read = series();
  // The update differs from the opened item in its first words alone, and that is enough to have
  // the lines read again.
  read.firstWords = "New";
  run(model->update(read));
  EXPECT_EQ(model->lines().get(), (std::vector<ShownText>{{"New", 0, 9}}));
  EXPECT_EQ(model->index().get(), 1U);
  EXPECT_EQ(model->count(), 3U);
  run(model->update(item(2, LibraryItemKind::series)));
  // One request came from the load and one from the update. The update for item 2 adds none.
  EXPECT_EQ(texts->requests().size(), 2U);
}

TEST_F(LibrarySeriesDetailModelTest, ShowsOnlyTheNewestReadOfTheLines) {
  const auto held = std::make_shared<HeldTextReader>();
  reader = held;
  const auto model = make();
  const TaskHandle<void> loading = spawn(main, model->load());
  // The load's read must be held before the update starts, so that answer 0 surely belongs to the
  // load and answer 1 to the update.
  pumpUntil([&] { return held->held.size() == 1; }, {loading});
  LibraryItem read = series();
  read.firstWords = "New";
  const TaskHandle<void> updating = spawn(main, model->update(read));
  // A plain drain is enough here, as the update's read reaches the held reader without passing
  // through the pool.
  main.runUntilIdle();
  ASSERT_EQ(held->held.size(), 2U);
  // The newer read is answered first and the older one after it, so the older lines would win if
  // the model simply kept the last answer.
  held->answer(1, LibraryItemTexts{{}, {}, {}, std::vector<ShownText>{{"New", 0, 9}}});
  held->answer(0, LibraryItemTexts{{}, {}, {}, std::vector<ShownText>{{"Old", 0, 9}}});
  pumpUntil([&] { return loading.isFinished() && updating.isFinished(); }, {loading, updating});
  EXPECT_EQ(model->lines().get(), (std::vector<ShownText>{{"New", 0, 9}}));
  EXPECT_EQ(model->picturesState().get(), PicturesState::shown);
}

}  // namespace
}  // namespace quorvel
