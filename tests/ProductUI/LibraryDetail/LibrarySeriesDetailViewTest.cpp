// The series detail: stepping through the pictures, the counter, the lines beside them, the notice,
// the picture shown while loads come and go, a series that cannot be read, and the keys inside the
// library window.
#include "ProductUI/LibraryDetail/LibrarySeriesDetailView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <functional>

#include "Library/LibraryWindowSamples.h"
#include "LibraryDetailFixture.h"
#include "ProductUI/LibraryDetail/FittedPictureView.h"
#include "ProductUI/LibraryDetail/LibraryDetailView.h"
#include "ProductUI/Models/Detail/LibraryDetailTexts.h"
#include "ProductUI/Models/Doubles/FakeLibraryBrowser.h"
#include "ProductUI/Models/Doubles/FakeLibraryFiles.h"
#include "ProductUI/Widgets/Library/LibraryWindowView.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "Support/Patience.h"
#include "Support/TaskEnd.h"
#include "Understanding/Doubles/FakeSeriesPictures.h"

namespace quorvel {
namespace {

using testing::filledPicture;
using PicturesState = LibrarySeriesDetailModel::PicturesState;

// Opens a picture series in its detail view over fakes and steps through it with buttons and keys,
// comparing the widgets with the model's index, state and notice. The listing of the pictures runs
// on a shared thread pool, so views are handed to the tests only after a polling wait has seen it
// arrive. Loads of single pictures are answered by hand, in an order the test chooses. The last
// test runs the same view inside the library window, where the keys have to reach it through the
// focus.
LibraryItem seriesItem() {
  LibraryItem made = samples::item(7, LibraryItemKind::series);
  made.fileURL = "/library/Screenshot Series";
  made.indexing.seriesText = IndexingState::done;
  return made;
}

// The base fixture supplies the executor, the text, pasteboard and picture doubles, the view
// context and settle(); this class adds the series, its model and the waiting.
class LibrarySeriesDetailTest : public ::testing::Test, protected testing::DetailContextFixture {
 protected:
  // Returns once the listing has ended, well or badly, so a test can check the first picture or
  // the failure at once. The model stays in the member, which each call replaces.
  std::unique_ptr<LibrarySeriesDetailView> makeView(
      std::shared_ptr<SeriesPictureListing> listing, std::optional<SearchHit> hit = std::nullopt,
      std::shared_ptr<LibraryFileRevealing> revealer = std::make_shared<FakeLibraryFiles>()) {
    model = LibrarySeriesDetailModel::make(series, std::move(hit), std::move(listing), texts, pasteboard,
                                           std::move(revealer));
    auto view = std::make_unique<LibrarySeriesDetailView>(model, series, context);
    view->resize(1000, 600);
    view->show();
    // The pictures are listed on the shared pool, which comes back to the main executor.
    const auto listed = [this] {
      return QTest::qWaitFor(
          [this] {
            // The pool's result reaches the model only through the main executor, which has to be
            // run inside the poll. Any state but loading ends the wait, so a series that cannot be
            // read does not run into the timeout.
            main.runUntilIdle();
            return model->picturesState().get() != PicturesState::loading;
          },
          testing::patienceMs);
    };
    if (!listed()) testing::stopAtHang("the series' listing", listed);
    // Lets the work that the listing set off run too: on return the first picture of a listed
    // series has been asked for.
    settle();
    return view;
  }

  // Builds the expected text from the same localized string as the product, so the tests hold in
  // any language. Numbers count from one, while the model's index counts from zero.
  QString counterFor(std::int64_t number, std::int64_t of) const {
    return QString::fromStdString(L10n::Library::seriesPicture(number, of).resolved());
  }

  // Waits until the shared pool listed the pictures of the series that `find` gives.
  LibrarySeriesDetailView* waitForSeries(const std::function<LibrarySeriesDetailView*()>& find) {
    // Looked up anew at every poll, because the view may not exist yet when the wait starts.
    LibrarySeriesDetailView* found = nullptr;
    const auto listed = [&] {
      return QTest::qWaitFor(
          [&] {
            settle();
            found = find();
            // The counter stays empty until pictures are listed, so its text marks the end of the
            // listing. An empty series would never get there.
            return found != nullptr && !found->counter()->text().isEmpty();
          },
          testing::patienceMs);
    };
    if (!listed()) testing::stopAtHang("the series' listing", listed);
    return found;
  }

  const LibraryItem series = seriesItem();
  std::shared_ptr<LibrarySeriesDetailModel> model;
};

TEST_F(LibrarySeriesDetailTest, stepsFromTheFirstToTheLastPictureAndNoFurther) {
  // The texts carry ranges of seconds: 0 to 2 falls on the first picture, 3 to 4 on the second,
  // and the third is left without text. The markup and the %1 would change if the view treated the
  // text as rich text or as a format.
  texts->set(LibraryItemTexts{{}, {}, {}, std::vector<ShownText>{{"Inbox", 0, 2}, {"<b>x</b> %1", 3, 4}}}, series.id);
  const auto view = makeView(std::make_shared<FakeSeriesPictures>(3, 3, series.fileURL));
  EXPECT_EQ(view->counter()->text(), counterFor(1, 3));
  EXPECT_FALSE(view->previousButton()->isEnabled());
  EXPECT_TRUE(view->nextButton()->isEnabled());
  EXPECT_EQ(view->lines()->toPlainText(), QStringLiteral("Inbox"));
  QTest::keyClick(view.get(), Qt::Key_Left);
  EXPECT_EQ(model->index().get(), 0u) << "Left does nothing on the first picture";

  QTest::keyClick(view.get(), Qt::Key_Right);
  // A step updates the counter and the lines within the call; only the picture itself loads later.
  EXPECT_EQ(view->counter()->text(), counterFor(2, 3));
  EXPECT_EQ(view->lines()->toPlainText(), QStringLiteral("<b>x</b> %1")) << "the stored text, as it is";
  view->nextButton()->click();
  EXPECT_EQ(view->counter()->text(), counterFor(3, 3));
  EXPECT_FALSE(view->nextButton()->isEnabled());
  QTest::keyClick(view.get(), Qt::Key_Right);
  EXPECT_EQ(model->index().get(), 2u);
  // Past the last text the lines give way to the sentence that there is none, instead of keeping
  // those of the picture before.
  EXPECT_TRUE(view->noText()->isVisible());
  EXPECT_FALSE(view->lines()->isVisible());
  EXPECT_FALSE(view->time()->text().isEmpty());
}

TEST_F(LibrarySeriesDetailTest, aSeriesOfOnePictureOffersNoStep) {
  const auto view = makeView(std::make_shared<FakeSeriesPictures>(1, 3, series.fileURL));
  EXPECT_EQ(view->counter()->text(), counterFor(1, 1));
  // The only picture is both the first and the last, so both ends of the range apply at once.
  EXPECT_FALSE(view->previousButton()->isEnabled());
  EXPECT_FALSE(view->nextButton()->isEnabled());
}

TEST_F(LibrarySeriesDetailTest, anEmptyListingWaitsWithNothingToDo) {
  const auto view = makeView(std::make_shared<FakeSeriesPictures>(0, 3, series.fileURL));
  // An empty listing is no failure: the model has left its loading state, yet the view keeps
  // showing the page that holds the busy indicator.
  EXPECT_EQ(view->shownVariant(), view->busy()->parentWidget());
  EXPECT_TRUE(view->counter()->text().isEmpty());
  EXPECT_TRUE(view->time()->text().isEmpty());
  EXPECT_FALSE(view->previousButton()->isEnabled());
  EXPECT_FALSE(view->nextButton()->isEnabled());
  EXPECT_FALSE(view->copyButton()->isEnabled());
  EXPECT_FALSE(view->revealButton()->isVisible());
  EXPECT_TRUE(view->noText()->isVisible());
}

TEST_F(LibrarySeriesDetailTest, anUnreadableSeriesSaysSo) {
  // The fake ends its listing with an error instead of a list.
  const auto view =
      makeView(std::make_shared<FakeSeriesPictures>(SeriesPictureList{}, UnderstandingError::unreadable()));
  EXPECT_EQ(model->picturesState().get(), PicturesState::unreadable);
  EXPECT_EQ(view->shownVariant(), view->unreadableText());
  EXPECT_TRUE(view->counter()->text().isEmpty());
  EXPECT_FALSE(view->copyButton()->isEnabled());
  EXPECT_FALSE(view->revealButton()->isVisible());
}

TEST_F(LibrarySeriesDetailTest, opensAtTheHitsSecond) {
  // Second 4 belongs to the second picture, as it does for the text from 3 to 4 in the stepping
  // test, so the view must not open at the first.
  const SearchHit hit = samples::hit(series, SearchSource::series, {samples::match("inbox", 4)});
  const auto view = makeView(std::make_shared<FakeSeriesPictures>(3, 3, series.fileURL), hit);
  EXPECT_EQ(view->counter()->text(), counterFor(2, 3));
}

TEST_F(LibrarySeriesDetailTest, aCopyNoticeIsAnnouncedAndGoesWithTheNextPicture) {
  const auto view = makeView(std::make_shared<FakeSeriesPictures>(3, 3, series.fileURL));
  view->copyButton()->click();
  settle();
  ASSERT_TRUE(model->notice().get().has_value());
  EXPECT_TRUE(view->notice()->isVisible());
  // The test accepts a copy that worked as well as one that did not, and requires only that the
  // colour fits the outcome.
  EXPECT_EQ(view->notice()->token(), model->notice().get() == LibrarySeriesNotice::copied
                                         ? Palette::Token::textSecondary
                                         : Palette::Token::warning);
  EXPECT_EQ(view->announcements(), 1);
  // The notice speaks of the picture just left, so a step clears it.
  view->nextButton()->click();
  EXPECT_FALSE(view->notice()->isVisible());
  EXPECT_EQ(view->announcements(), 1) << "clearing is not announced";
}

TEST_F(LibrarySeriesDetailTest, aShowInFilesThatNothingCarriedOutSaysSo) {
  const auto files = std::make_shared<FakeLibraryFiles>();
  files->reveals = false;
  const auto view = makeView(std::make_shared<FakeSeriesPictures>(3, 3, series.fileURL), std::nullopt, files);
  view->revealButton()->click();
  // The request is recorded although the fake refuses it, which shows that the notice comes from
  // the revealer's answer and not from a missing call.
  ASSERT_EQ(files->revealed.size(), 1u);
  EXPECT_TRUE(view->notice()->isVisible());
  EXPECT_EQ(view->notice()->text().toStdString(),
            L10n::Library::detailNotice(LibrarySeriesNotice::revealFailed).resolved());
  EXPECT_EQ(view->notice()->token(), Palette::Token::warning);
  EXPECT_EQ(view->announcements(), 1);
}

TEST_F(LibrarySeriesDetailTest, showInFilesNeedsARevealer) {
  // The null revealer is passed on purpose, since leaving the argument out would supply a working
  // fake. The button is then hidden rather than disabled.
  const auto view = makeView(std::make_shared<FakeSeriesPictures>(3, 3, series.fileURL), std::nullopt, nullptr);
  EXPECT_FALSE(view->revealButton()->isVisible());
}

TEST_F(LibrarySeriesDetailTest, stepsQuicklyShowOnlyTheLastLoadAndAFailureKeepsTheOthersNavigable) {
  const auto view = makeView(std::make_shared<FakeSeriesPictures>(3, 3, series.fileURL));
  ASSERT_EQ(pictures->asked.size(), 1u);
  EXPECT_EQ(pictures->asked[0].maxPixelSize, 8192);
  view->nextButton()->click();
  view->nextButton()->click();
  settle();
  // Each step asks for its picture without waiting for the earlier loads, so the requests are 0
  // for the opening and 1 and 2 for the two steps.
  ASSERT_EQ(pictures->asked.size(), 3u);
  // The newest load is answered first. The red and green answers that follow belong to pictures
  // already left and must not replace the blue one.
  pictures->answer(2, filledPicture(40, 30, Qt::blue));
  settle();
  pictures->answer(0, filledPicture(40, 30, Qt::red));
  pictures->answer(1, filledPicture(40, 30, Qt::green));
  settle();
  EXPECT_EQ(view->picture()->picture().pixelColor(0, 0), QColor(Qt::blue));

  view->previousButton()->click();
  settle();
  EXPECT_EQ(view->picture()->picture().pixelColor(0, 0), QColor(Qt::blue)) << "kept until the next one arrives";
  // The step back made a fourth request, number 3, and a null image stands for a picture that
  // could not be read.
  pictures->answer(3, QImage());
  settle();
  EXPECT_TRUE(view->isUnreadable());
  EXPECT_EQ(view->shownVariant(), view->unreadableText());
  // The failed picture is the second of three, so there is a neighbour on either side to go to.
  EXPECT_TRUE(view->previousButton()->isEnabled());
  EXPECT_TRUE(view->nextButton()->isEnabled());
}

// Once the grid hands the keys to the opened series and leaves the screen, the arrows step through the
// pictures and nothing reaches the kind filter in the window's header.
TEST_F(LibrarySeriesDetailTest, inTheLibraryWindowTheKeysGoToTheSeriesOpenedFromTheGrid) {
  const std::vector<LibraryItem> items{samples::item(1), series};
  LibraryDetailModels::Parts parts;
  parts.texts = texts;
  parts.retrier = retrier;
  parts.pasteboard = pasteboard;
  parts.seriesPictures = std::make_shared<FakeSeriesPictures>(3, 3, series.fileURL);
  const auto models = std::make_shared<LibraryDetailModels>(main, parts);
  LibraryWindowModel::Services services;
  services.browser = std::make_shared<FakeLibraryBrowser>(items);
  const std::shared_ptr<LibraryWindowModel> window = samples::sampleWindowModel(main, items, services);
  LibraryWindowView view(
      main, window, context.thumbnails,
      LibraryDetailView::builder(main, main, models, context.thumbnails, Calendar{"UTC"},
                                 LibraryDetailContents::standard(), [window] { window->closeDetail(); }));
  view.resize(1200, 800);
  view.show();
  view.activateWindow();
  settle();
  window->select(series.id);
  settle();
  // Return opens the selected item from the grid. The key goes to the focus widget without a
  // fallback, so the activated window must have given the focus to something.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // The window creates the detail view only after the key, so it is searched for among the
  // children during the wait.
  LibrarySeriesDetailView* detail = waitForSeries([&]() -> LibrarySeriesDetailView* {
    for (QWidget* child : view.findChildren<QWidget*>()) {
      if (auto* series = dynamic_cast<LibrarySeriesDetailView*>(child)) return series;
    }
    return nullptr;
  });
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(window->keys().get(), LibraryKeys::opened);

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_EQ(detail->counter()->text(), counterFor(2, 3));
  // Space would press a focused filter button, so an unchanged filter and a series still open show
  // that the focus stayed in the detail.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  settle();
  EXPECT_EQ(window->filter().get(), LibraryFilter::all);
  EXPECT_EQ(window->opened().get(), series);

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(window->opened().get(), std::nullopt);
  EXPECT_EQ(window->filter().get(), LibraryFilter::all);
  // After Escape the grid holds the keys again, and the filter is the same as before the series
  // was opened.
  EXPECT_EQ(window->keys().get(), LibraryKeys::grid);
}

}  // namespace
}  // namespace quorvel
