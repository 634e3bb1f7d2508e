// The screenshot detail: its layout in the picture column, the zoom controls and keys, the picture
// it shows while loads come and go, the boxes and marks it paints, and the text pane by state.
#include "ProductUI/LibraryDetail/LibraryShotDetailView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <limits>

#include "LibraryDetailFixture.h"
#include "LookPixels.h"
#include "ProductUI/LibraryDetail/LibraryDetailSentence.h"
#include "ProductUI/LibraryDetail/LibraryShotCanvas.h"
#include "ProductUI/LibraryDetail/LibraryShotTextPane.h"
#include "ProductUI/LibraryDetail/LibraryWordBoxes.h"
#include "ProductUI/Models/Detail/LibraryDetailTexts.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"

namespace quorvel {
namespace {

using testing::filledPicture;
using testing::readShot;
using ZoomKey = LibraryShotPictureArea::ZoomKey;

// The pane (340) and its rule (1) take the rest of a screenshot's row.
constexpr int shotPaneRoom = 341;

// The model is kept beside the view so that tests can read the zoom and text state that the
// buttons and keys act on. Picture loads finish only when a test answers them by index, in the
// order they were asked for, and settle() then lets the result reach the view.
class LibraryShotDetailTest : public ::testing::Test, protected testing::DetailContextFixture {
 protected:
  // A view whose picture column is `width` × `height` points.
  std::unique_ptr<LibraryShotDetailView> makeView(const LibraryItem& item, int width, int height,
                                                  std::optional<SearchHit> hit = std::nullopt) {
    // Each call replaces `model`, so a test that makes several views always reads the state of the
    // latest one.
    model = LibraryShotDetailModel::make(item, std::move(hit), texts, retrier, pasteboard);
    auto view = std::make_unique<LibraryShotDetailView>(model, item, context);
    // Only a screenshot has the text pane beside its picture. A 1024 point column therefore needs
    // a view 1365 points wide, while a GIF's view is just as wide as its column.
    view->resize(width + (item.kind == LibraryItemKind::screenshot ? shotPaneRoom : 0), height);
    view->show();
    settle();
    return view;
  }

  QString zoomText() const { return QString::fromStdString(L10n::Library::zoom(model->zoom().get(), 1).resolved()); }

  std::shared_ptr<LibraryShotDetailModel> model;
};

TEST_F(LibraryShotDetailTest, aSmallPictureFitsAtItsActualSize) {
  // The column loses 24 points of width and 68 of height to what surrounds the picture, so 1024 ×
  // 868 leaves a container of 1000 × 800.
  const auto view = makeView(readShot(1, 200, 150), 1024, 868);
  pictures->answer(0, filledPicture(200, 150, Qt::white));
  settle();
  const PictureLayout& layout = view->layout();
  EXPECT_EQ(layout.container, (PictureSize{1000, 800}));
  EXPECT_EQ(layout.canvas, (PictureSize{1000, 800}));
  // The picture is centred: (1000 − 200) / 2 = 400 and (800 − 150) / 2 = 325.
  EXPECT_EQ(layout.picture, (PictureRect{400, 325, 200, 150}));
  EXPECT_EQ(layout.factor, 1);
  // Fitting already shows the picture at factor 1, so zooming out, actual size and fitting would
  // change nothing. Only zooming in has somewhere to go.
  EXPECT_FALSE(view->zoomOutButton()->isEnabled());
  EXPECT_FALSE(view->actualSizeButton()->isEnabled());
  EXPECT_FALSE(view->fitButton()->isEnabled());
  EXPECT_TRUE(view->zoomInButton()->isEnabled());
  EXPECT_EQ(view->zoomText()->text(), QString::fromStdString(L10n::Library::zoom(PictureZoom::fit(), 1).resolved()));
  EXPECT_EQ(view->canvas()->size(), QSize(1000, 800));
}

TEST_F(LibraryShotDetailTest, zoomStepsFromFittingUpToEightAndOutBackToFitting) {
  // The container is 1000 × 750 here, so a picture of 2000 × 1500 fits at exactly 0.5.
  const auto view = makeView(readShot(1, 2000, 1500), 1024, 818);
  pictures->answer(0, filledPicture(2000, 1500, Qt::white));
  settle();
  EXPECT_EQ(view->layout().fitFactor, 0.5);
  std::vector<double> factors;
  // The button's own enabled state ends the loop: it must go off at the top step, or the loop
  // would never finish.
  while (view->zoomInButton()->isEnabled()) {
    view->zoomInButton()->click();
    factors.push_back(view->layout().factor);
  }
  EXPECT_EQ(factors, (std::vector<double>{0.75, 1, 1.5, 2, 3, 4, 8}));
  // At factor 8 the canvas has the size of the enlarged picture, 2000 × 8 by 1500 × 8, and no
  // longer that of the container.
  EXPECT_EQ(view->canvas()->size(), QSize(16000, 12000));
  EXPECT_EQ(view->zoomText()->text(), QStringLiteral("800 %"));
  // Six steps lead down from 8 through 4, 3, 2, 1.5 and 1 to 0.75.
  for (int step = 0; step < 6; ++step) view->zoomOutButton()->click();
  EXPECT_EQ(view->layout().factor, 0.75);
  view->zoomOutButton()->click();
  // The model must hold the fitting mode itself and not a fixed factor of 0.5, though both would
  // look the same at this size.
  EXPECT_EQ(model->zoom().get(), PictureZoom::fit()) << "0.5 is not above the fit factor: fitting it is";
  EXPECT_FALSE(view->zoomOutButton()->isEnabled());
}

TEST_F(LibraryShotDetailTest, theZoomKeysGoByTheirCharactersAndLeaveTheWindowsShortcuts) {
  QMainWindow window;
  model = LibraryShotDetailModel::make(readShot(1, 2000, 1500), std::nullopt, texts, retrier, pasteboard);
  // The window takes ownership of its central widget, hence the plain pointer without a delete.
  auto* view = new LibraryShotDetailView(model, readShot(1, 2000, 1500), context);
  window.setCentralWidget(view);
  auto* showLibrary = new QAction(&window);
  // A window shortcut on Ctrl+0 competes with the view's own "0" key, which fits the picture.
  showLibrary->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  window.addAction(showLibrary);
  int libraryShown = 0;
  QObject::connect(showLibrary, &QAction::triggered, [&libraryShown] { ++libraryShown; });
  // 1365 is the 1024 point column plus the pane's 341, so the picture fits at 0.5 and the first
  // step up is 0.75.
  window.resize(1365, 818);
  window.show();
  settle();
  pictures->answer(0, filledPicture(2000, 1500, Qt::white));
  settle();
  QWidget* area = view->pictureArea();

  QTest::keyClick(area, Qt::Key_Equal);
  EXPECT_EQ(view->layout().factor, 0.75) << "\"=\" zooms in as \"+\" does";
  QTest::keyClick(area, Qt::Key_Plus);
  EXPECT_EQ(view->layout().factor, 1);
  QTest::keyClick(area, Qt::Key_Minus);
  EXPECT_EQ(view->layout().factor, 0.75);
  QTest::keyClick(area, Qt::Key_1);
  EXPECT_EQ(view->layout().factor, 1);
  // The factor was 1 before this key and has to be 1 after it, since only "0" and "1" among the
  // plain digits tried here change the zoom.
  QTest::keyClick(area, Qt::Key_2);
  EXPECT_EQ(view->layout().factor, 1) << "\"2\" passes on";
  QTest::keyClick(area, Qt::Key_0);
  EXPECT_EQ(model->zoom().get(), PictureZoom::fit());
  // The zoom was just set back to fitting, so one step in gives 0.75 again, this time with Ctrl
  // held.
  QTest::keyClick(area, Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_EQ(view->layout().factor, 0.75);
  QTest::keyClick(area, Qt::Key_9, Qt::ControlModifier);
  EXPECT_EQ(model->zoom().get(), PictureZoom::fit());
  // The picture is already fitted, so the zoom alone can't tell who took the key. The counter of
  // the window's action does.
  QTest::keyClick(area, Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(libraryShown, 1) << "Ctrl+0 stays Show Library";
  EXPECT_EQ(model->zoom().get(), PictureZoom::fit());
}

TEST_F(LibraryShotDetailTest, aNarrowOrLowColumnStillLeavesAPointOfRoom) {
  // Both sides of the container follow the same rule, the column less its surroundings: 25 − 24 =
  // 1 and 26 − 24 = 2 across, 69 − 68 = 1 and 70 − 68 = 2 down.
  EXPECT_EQ(LibraryShotDetailView::container(25, 500).width, 1);
  EXPECT_EQ(LibraryShotDetailView::container(26, 500).width, 2);
  EXPECT_EQ(LibraryShotDetailView::container(500, 69).height, 1);
  EXPECT_EQ(LibraryShotDetailView::container(500, 70).height, 2);
}

TEST_F(LibraryShotDetailTest, anAbsurdPixelSizeGivesACanvasOfTheLargestWidgetSize) {
  PictureLayout layout;
  // A finite size that is too large is cut to the largest widget size, but an infinite one becomes
  // 1. Converting either to int unchecked would be undefined behaviour in C++.
  layout.canvas = {1e12, std::numeric_limits<double>::infinity()};
  EXPECT_EQ(LibraryShotCanvas::canvasSize(layout), QSize(QWIDGETSIZE_MAX, 1));
  // NaN compares false with everything, so it needs handling of its own, and 0.2 must not round
  // down to an empty canvas.
  layout.canvas = {std::numeric_limits<double>::quiet_NaN(), 0.2};
  EXPECT_EQ(LibraryShotCanvas::canvasSize(layout), QSize(1, 1));
}

TEST_F(LibraryShotDetailTest, theThumbnailStandsInUntilTheFullPictureAndStaysWhenTheLoadFails) {
  const LibraryItem shot = readShot(1, 2000, 1500);
  const QImage thumbnail = filledPicture(400, 300, Qt::gray);
  // The thumbnail has to be in the store before the view is made, because it is expected on the
  // canvas while the full load is still unanswered.
  context.thumbnails->store({thumbnail, {}}, {shot.id, shot.sizeBytes, 400, 0});
  const auto view = makeView(shot, 1024, 818);
  EXPECT_EQ(view->shownVariant(), view->pictureArea());
  EXPECT_EQ(view->canvas()->shown().image, thumbnail);
  // The 400 × 300 thumbnail would fit the container at its own size. A fit factor of 0.5 can only
  // come from the item's 2000 × 1500, so the layout need not jump when the full picture arrives.
  EXPECT_EQ(view->layout().fitFactor, 0.5) << "laid out at the item's size before the full picture";
  ASSERT_EQ(pictures->asked.size(), 1u);
  EXPECT_EQ(pictures->asked[0].maxPixelSize, LibraryShotDetailView::fullPixelSize);
  // A null image is how a load reports failure.
  pictures->answer(0, QImage());
  settle();
  // The failure is recorded even though the picture area goes on showing the thumbnail.
  EXPECT_TRUE(view->isUnreadable());
  EXPECT_EQ(view->canvas()->shown().image, thumbnail);
}

TEST_F(LibraryShotDetailTest, withoutAnyPictureTheSymbolWaitsAndAFailureSaysSo) {
  const auto view = makeView(readShot(1, 2000, 1500), 1024, 818);
  // className() names the exact class, so this holds for a plain QLabel and not for a subclass
  // with its own meta-object.
  EXPECT_EQ(view->shownVariant()->metaObject()->className(), QStringLiteral("QLabel")) << "the kind's symbol";
  pictures->answer(0, QImage());
  settle();
  // With no thumbnail to fall back on, the failure replaces the symbol with a sentence, and the
  // zoom controls have nothing to act on.
  EXPECT_EQ(view->shownVariant(), view->unreadableText());
  EXPECT_FALSE(view->zoomOutButton()->isEnabled());
  EXPECT_FALSE(view->actualSizeButton()->isEnabled());
}

TEST_F(LibraryShotDetailTest, aNewRevisionReloadsKeepingTheOldPictureAndALateOldLoadIsDropped) {
  const LibraryItem shot = readShot(1, 200, 150);
  const auto view = makeView(shot, 1024, 818);
  pictures->answer(0, filledPicture(200, 150, Qt::red));
  settle();
  // A changed picture makes the view ask again, which shows as a second entry in `asked`.
  context.thumbnails->pictureChanged(shot.id);
  settle();
  ASSERT_EQ(pictures->asked.size(), 2u);
  EXPECT_EQ(view->canvas()->shown().image.pixelColor(0, 0), QColor(Qt::red)) << "the old picture stays meanwhile";
  // This second change comes while load 1 is still unanswered, so load 1 is out of date before it
  // ends.
  context.thumbnails->pictureChanged(shot.id);
  settle();
  ASSERT_EQ(pictures->asked.size(), 3u);
  // The answers come in the wrong order on purpose: the newest load first, then the one it
  // replaced. Green must not cover blue.
  pictures->answer(2, filledPicture(200, 150, Qt::blue));
  settle();
  pictures->answer(1, filledPicture(200, 150, Qt::green));
  settle();
  EXPECT_EQ(view->canvas()->shown().image.pixelColor(0, 0), QColor(Qt::blue)) << "the older key's late answer";
}

TEST_F(LibraryShotDetailTest, aGifHasNoRuleNoPaneAndNoSwitch) {
  LibraryItem gif = readShot(1, 200, 150);
  gif.kind = LibraryItemKind::gif;
  const auto view = makeView(gif, 600, 400);
  EXPECT_EQ(view->textPane(), nullptr);
  EXPECT_EQ(view->highlightSwitch(), nullptr);
  // findChildren() searches all descendants, so a pane or rule nested deeper would be found as
  // well. The rule is recognised by its maximum width of one point.
  for (const QWidget* child : view->findChildren<QWidget*>()) {
    EXPECT_EQ(dynamic_cast<const LibraryShotTextPane*>(child), nullptr);
    EXPECT_NE(child->maximumWidth(), 1) << "no rule";
  }
}

TEST_F(LibraryShotDetailTest, foundWordsAreMarkedAndTheSwitchAddsEveryBox) {
  const LibraryItem shot = readShot(1, 200, 150);
  // The texts are stored under the item's id before the view is made, so that the model finds both
  // words when it starts.
  texts->set(LibraryItemTexts{testing::twoWords("Invoice", "total"), {}, {}, {}}, shot.id);
  SearchMatch found = samples::match("total");
  found.boxes = {{0.4, 0.1, 0.2, 0.1}};
  const auto view = makeView(shot, 1024, 818, samples::hit(shot, SearchSource::shotText, {found}));
  pictures->answer(0, filledPicture(200, 150, Qt::white));
  settle();
  ASSERT_EQ(view->canvas()->shown().words.size(), 1u) << "only the match while the switch is off";
  EXPECT_TRUE(view->canvas()->shown().words[0].isMatch);
  ASSERT_TRUE(view->highlightSwitch()->isEnabled());
  view->highlightSwitch()->click();
  // The switch adds "Invoice" as a plain box. "total" is in both the text and the match but counts
  // once, which makes two words and not three.
  EXPECT_EQ(view->canvas()->shown().words.size(), 2u);
  const LibraryWordBoxes::Marks marks =
      LibraryWordBoxes::marks(view->canvas()->shown().words, view->canvas()->shown().layout.picture);
  // Plain boxes get no mark, so the count stays at one although two words are now shown.
  EXPECT_EQ(marks.areas.size(), 1);
}

TEST_F(LibraryShotDetailTest, theTextPaneFollowsTheReading) {
  struct Case {
    std::optional<IndexingState> reading;
    LibraryShotTextState state;
    bool offersTryAgain;
  };
  // Every reading but `done` decides the state by itself. With `done` the text is looked at, and
  // the empty one stored below makes it nothingFound. Only a failed or absent reading offers
  // another try.
  const std::vector<Case> cases{
      {IndexingState::pending, LibraryShotTextState::reading, false},
      {IndexingState::off, LibraryShotTextState::off, false},
      {IndexingState::failed, LibraryShotTextState::failed, true},
      {std::nullopt, LibraryShotTextState::notRead, true},
      {IndexingState::done, LibraryShotTextState::nothingFound, false},
  };
  for (const Case& each : cases) {
    LibraryItem shot = readShot(1, 200, 150);
    shot.indexing.shotText = each.reading;
    texts->set(LibraryItemTexts{RecognisedText{}, {}, {}, {}}, shot.id);
    // A new view and model are made for each case, since the item's reading is given to them when
    // they are made.
    const auto view = makeView(shot, 600, 400);
    ASSERT_EQ(model->textState().get(), each.state);
    const LibraryShotTextPane& pane = *view->textPane();
    EXPECT_FALSE(pane.text()->isVisible());
    ASSERT_TRUE(pane.sentence()->isVisible());
    EXPECT_EQ(pane.sentence()->sentence()->text(),
              QString::fromStdString(L10n::Library::shotText(each.state)->resolved()));
    EXPECT_EQ(pane.sentence()->tryAgainButton()->isVisible(), each.offersTryAgain);
    if (each.offersTryAgain) {
      const std::int64_t before = retrier->requestCount();
      pane.sentence()->tryAgainButton()->click();
      // The count is compared with the one before the click because the retrier is shared by all
      // the cases.
      settle();
      EXPECT_EQ(retrier->requestCount(), before + 1);
    }
  }
}

TEST_F(LibraryShotDetailTest, foundTextIsShownAsItIsAndEachNewCopyOutcomeAnnouncedOnce) {
  const LibraryItem shot = readShot(1, 200, 150);
  // Tags and a "%1" would be lost or altered if the text were taken as rich text or as a format
  // string. The pane has to show the characters as they were read, with one space between the
  // words.
  texts->set(LibraryItemTexts{testing::twoWords("<b>x</b>", "<img src=/etc/hostname> %1"), {}, {}, {}}, shot.id);
  const auto view = makeView(shot, 600, 400);
  LibraryShotTextPane& pane = *view->textPane();
  ASSERT_EQ(model->textState().get(), LibraryShotTextState::found);
  EXPECT_FALSE(pane.sentence()->isVisible());
  EXPECT_EQ(pane.text()->toPlainText(), QStringLiteral("<b>x</b> <img src=/etc/hostname> %1"));
  // Opening the view is no copy outcome, so nothing has been announced yet.
  EXPECT_EQ(view->announcements(), 0);

  pane.copyButton()->click();
  pane.copyButton()->click();
  EXPECT_EQ(view->announcements(), 1) << "the same outcome again";
  EXPECT_EQ(pane.notice()->token(), Palette::Token::textSecondary);
  // The refusing pasteboard turns success into failure. That is a new outcome, so it is announced,
  // while the repeated success above was not.
  pasteboard->accepts = false;
  pane.copyButton()->click();
  EXPECT_EQ(view->announcements(), 2);
  EXPECT_EQ(pane.notice()->token(), Palette::Token::error);
  EXPECT_EQ(pane.notice()->text(),
            QString::fromStdString(L10n::Library::detailNotice(LibraryShotNotice::copyFailed).resolved()));
}

TEST_F(LibraryShotDetailTest, aPictureStaysSharpFromTwiceItsSizeAndIsSmoothedBelow) {
  QImage checkerboard(2, 2, QImage::Format_RGB32);
  checkerboard.setPixelColor(0, 0, Qt::black);
  checkerboard.setPixelColor(1, 1, Qt::black);
  checkerboard.setPixelColor(1, 0, Qt::white);
  checkerboard.setPixelColor(0, 1, Qt::white);
  // Counts the pixels that are neither nearly black nor nearly white. The source has only those
  // two colours, so any grey must come from smoothing.
  const auto greys = [&](double factor) {
    LibraryShotCanvas canvas(main, main);
    PictureLayout layout;
    layout.canvas = {2 * factor, 2 * factor};
    layout.picture = {0, 0, 2 * factor, 2 * factor};
    layout.factor = factor;
    // No words are passed, as the colours of their boxes would be counted too.
    canvas.present({checkerboard, layout, {}});
    QImage drawn(canvas.size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    canvas.render(&drawn);
    int count = 0;
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) {
        const int red = drawn.pixelColor(x, y).red();
        if (red > 10 && red < 245) ++count;
      }
    }
    return count;
  };
  // Factor 2 itself belongs to the sharp side. At 1.5 the 2 × 2 picture covers 3 × 3 pixels, and
  // blending its neighbours gives greys.
  EXPECT_EQ(greys(2), 0);
  EXPECT_EQ(greys(4), 0);
  EXPECT_GT(greys(1.5), 0);
}

// The boxes are laid from a layer kept between paints: it follows a change of the words and draws a
// part of the canvas it did not hold before.
TEST_F(LibraryShotDetailTest, theBoxesFollowTheWordsAndAPartNotDrawnBefore) {
  LibraryShotCanvas canvas(main, main);
  PictureLayout layout;
  layout.canvas = {400, 200};
  layout.picture = {0, 0, 400, 200};
  QImage white(400, 200, QImage::Format_RGB32);
  white.fill(Qt::white);
  // On the 400 × 200 canvas this box covers x 100 to 200 and y 50 to 100, so pixel (150, 75) is
  // its middle.
  const std::vector<LibraryShotDetailModel::Word> words{{0, "total", {0.25, 0.25, 0.25, 0.25}, 0, false}};
  const auto insideTheBox = [&](const QRect& part) {
    QImage drawn(canvas.size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    // The offset equals the part's own corner, so a part lands in the image where it lies on the
    // canvas, and (150, 75) means the same place in each call.
    canvas.render(&drawn, part.topLeft(), QRegion(part));
    return drawn.pixelColor(150, 75);
  };
  canvas.present({white, layout, words});
  EXPECT_NE(insideTheBox(canvas.rect()), QColor(Qt::white));
  // Taking the words away must empty the kept layer too, or the old box would still be painted.
  canvas.present({white, layout, {}});
  EXPECT_EQ(insideTheBox(canvas.rect()), QColor(Qt::white));
  canvas.present({white, layout, words});
  // This part, the bottom right corner, doesn't reach the box, so the probe keeps the white of the
  // fill. The next call asks for the part around the box, which must then be drawn in addition.
  EXPECT_EQ(insideTheBox(QRect(300, 150, 100, 50)), QColor(Qt::white));
  EXPECT_NE(insideTheBox(QRect(100, 50, 100, 50)), QColor(Qt::white));
}

// After a zoom the boxes of the last layout stand in, scaled to the new one, while the new layer is
// drawn off the main thread; then the canvas shows what one made for the new layout shows.
TEST_F(LibraryShotDetailTest, afterAZoomTheLastBoxesStandInWhileTheNewOnesAreDrawnOffTheMainThread) {
  // The drawing work gets its own executor, run by hand, so the test decides when the new layer is
  // finished and can look at the canvas before that.
  ManualExecutor drawing;
  LibraryShotCanvas canvas(main, drawing);
  PictureLayout fitted;
  fitted.canvas = {400, 200};
  fitted.picture = {0, 0, 400, 200};
  PictureLayout doubled;
  doubled.canvas = {800, 400};
  doubled.picture = {0, 0, 800, 400};
  QImage white(400, 200, QImage::Format_RGB32);
  white.fill(Qt::white);
  const std::vector<LibraryShotDetailModel::Word> words{{0, "total", {0.25, 0.25, 0.25, 0.25}, 0, false}};
  const auto rendered = [](LibraryShotCanvas& shown) {
    QImage drawn(shown.size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    shown.render(&drawn);
    return drawn;
  };
  LibraryShotCanvas made(main, drawing);
  made.present({white, doubled, words});
  // This canvas has no earlier boxes to scale, and nothing has run on `drawing` yet. Its first
  // paint gives the reference for the end of the test.
  const QImage exact = rendered(made);
  canvas.present({white, fitted, words});
  // The image is thrown away, but the paint is needed: it makes the boxes of the fitted layout
  // that stand in later.
  rendered(canvas);
  canvas.present({white, doubled, words});
  const QImage standIn = rendered(canvas);
  // At twice the size the box covers x 200 to 400 and y 100 to 200, with (300, 150) in its middle.
  EXPECT_NE(standIn.pixelColor(300, 150), QColor(Qt::white)) << "the scaled box lies where the word now is";
  // The two must differ, or the last comparison would hold without any new layer being drawn.
  EXPECT_NE(standIn, exact);
  main.runUntilIdle();
  EXPECT_EQ(rendered(canvas), standIn) << "drawn on the main thread";
  // Work on one executor can queue more on the other, so both run until neither did anything. The
  // sum makes sure both are run in each round, where || could skip the second.
  while (drawing.runUntilIdle() + main.runUntilIdle() > 0) {
  }
  EXPECT_EQ(rendered(canvas), exact);
}

TEST_F(LibraryShotDetailTest, aPlainBoxIsTintedRingedInBlackAndLinedInTheAccent) {
  const std::vector<LibraryShotDetailModel::Word> words{{0, "total", {0.5, 0.25, 0.1, 0.05}, 0, false}};
  const PictureRect picture{100, 50, 400, 200};
  // The box is in fractions of the picture: x is 100 + 0.5 × 400 = 300, y is 50 + 0.25 × 200 =
  // 100, and the size is 0.1 × 400 by 0.05 × 200.
  EXPECT_EQ(LibraryWordBoxes::wordRect(words[0].box, picture), QRectF(300, 100, 40, 10));
  // The outline lies 2 points outside the word on every side, so width and height each grow by 4.
  EXPECT_EQ(LibraryWordBoxes::outline(QRectF(300, 100, 40, 10)), QRectF(298, 98, 44, 14));
  const QRectF mark = LibraryWordBoxes::markArea(QRectF(300, 100, 40, 10));
  // A mark reaches 2.6 points past the word to the left and right, 300 − 2.6 and 40 + 5.2, and
  // keeps the word's top.
  EXPECT_DOUBLE_EQ(mark.x(), 297.4);
  EXPECT_DOUBLE_EQ(mark.width(), 45.2);
  EXPECT_EQ(mark.y(), 100);
  for (const bool increased : {false, true}) {
    // Four pixels a point, so that each line has whole pixels of its own.
    QImage drawn(2400, 800, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    painter.scale(4, 4);
    LibraryWordBoxes::paint(painter, LibraryWordBoxes::plainBoxes(words, picture), QRectF(0, 0, 600, 200), increased);
    painter.end();
    const QColor accent(increased ? 0xBDD0FA : 0x9DB8F2);
    // Pixel (1280, 420) is point (320, 105), the middle of the word, where only the tint at 16 %
    // lies over the white.
    EXPECT_TRUE(
        testing::sameColor(drawn.pixelColor(1280, 420), testing::over(Palette::withOpacity(accent, 0.16), Qt::white)));
    // Pixel 1187 is point 296.75, just outside the outline's left edge, where the black ring runs.
    // Pixel 1192 is point 298, on the edge itself. Both are at half the word's height, away from
    // the corners.
    EXPECT_TRUE(testing::sameColor(drawn.pixelColor(1187, 420), Qt::black));
    EXPECT_TRUE(testing::sameColor(drawn.pixelColor(1192, 420), accent));
  }
  // For red, 0.16 × 157 + 0.84 × 255 = 239.3, which gives 239. Green and blue come to 244 and 253
  // in the same way.
  EXPECT_TRUE(
      testing::sameColor(testing::over(LibraryWordBoxes::colors(false).fill, Qt::white), QColor(239, 244, 253)));
}

TEST_F(LibraryShotDetailTest, marksFollowTheMatchesInReadingOrder) {
  const PictureRect picture{0, 0, 800, 400};
  std::vector<LibraryShotDetailModel::Word> words;
  for (int index = 0; index < 4; ++index) {
    // Words 0, 2 and 3 match, at x 0, 160 and 240. Word 1 lies between them to show that a plain
    // word is passed over.
    words.push_back({index, "w", {0.1 * index, 0.5, 0.05, 0.05}, 0, index != 1});
  }
  const LibraryWordBoxes::Marks marks = LibraryWordBoxes::marks(words, picture);
  ASSERT_EQ(marks.areas.size(), 3);
  // The first match in reading order is the current one.
  EXPECT_EQ(marks.current, marks.areas.front());
  EXPECT_LT(marks.areas[0].x(), marks.areas[1].x());
  // Without a match no current mark may be left over, so the result equals a default Marks.
  words[0].isMatch = words[2].isMatch = words[3].isMatch = false;
  EXPECT_EQ(LibraryWordBoxes::marks(words, picture), LibraryWordBoxes::Marks{});
}

}  // namespace
}  // namespace quorvel
