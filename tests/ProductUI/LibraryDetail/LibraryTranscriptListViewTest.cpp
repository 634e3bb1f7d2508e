// The line list of an opened recording: keys, following the playback and the person's scrolling,
// clicks that seek, the marked words, and how little is repainted as the playback moves.
#include "ProductUI/LibraryDetail/LibraryTranscriptListView.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "LookPixels.h"
#include "RecordingDetailSamples.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

// The player and the executor are driven by hand, so playback time moves only when a test says so.
// Only the follow animation runs in real time, and scrollingSettled() waits for it.
class LibraryTranscriptListViewTest : public ::testing::Test {
 protected:
  // 300 words a second apart from 1 s on, parted by pauses into lines of five.
  void make(std::optional<SearchHit> from = std::nullopt) {
    std::vector<TranscriptWord> words;
    // The division is between integers, so one second is added after every fifth word. Word 4
    // starts at 5 s and word 5 at 7 s, which makes line n start at 1 + 6n seconds.
    for (std::size_t i = 0; i < 300; ++i) words.push_back({"word" + std::to_string(i), 1.0 + i + (i / 5) * 1.0, 0.3});
    std::vector<ShownText> shown;
    // The other pane gets 100 lines, one every 4 s and each 3 s long, so the two panes can be told
    // apart by their count and times.
    for (int i = 0; i < 100; ++i) shown.push_back({"screen line " + std::to_string(i), i * 4.0, i * 4.0 + 3});
    sample.item.durationSeconds = 400;
    sample.playback->duration = 400;
    sample.setTexts(std::move(words), std::move(shown));
    model = sample.started(std::move(from));
    // The list asks for the route through a callback, so it sees the current value of `route` and
    // not the one from when it was made.
    list = std::make_unique<LibraryTranscriptListView>(model, [this] { return route; });
    list->resize(320, 300);
    list->show();
    QApplication::processEvents();
  }

  // Plays to `seconds`, as the player reports it.
  void playTo(double seconds) {
    // togglePlay() would pause a recording that is already playing, so it is called only when
    // needed.
    if (!model->isPlaying().get()) model->togglePlay();
    sample.playback->advance(seconds);
    main.runUntilIdle();
  }

  bool send(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), repeat);
    // The event goes straight to the list, so the result doesn't depend on which window has the
    // focus.
    QApplication::sendEvent(list.get(), &press);
    main.runUntilIdle();
    // An event left unaccepted is one the list passes on, which is how the tests tell a key it
    // takes from one it leaves alone.
    return press.isAccepted();
  }

  int scroll() const { return list->verticalScrollBar()->value(); }

  // The follow animation runs on Qt's clock: a loaded machine only makes it end later.
  ::testing::AssertionResult scrollingSettled() {
    if (!QTest::qWaitFor([this] { return !list->isFollowAnimating(); }, testing::patienceMs)) {
      return ::testing::AssertionFailure() << "the follow animation never ended";
    }
    return ::testing::AssertionSuccess();
  }

  ManualExecutor main;
  samples::RecordingDetailSample sample{main};
  std::shared_ptr<LibraryRecordingDetailModel> model;
  std::optional<LibraryKeysRoute> route;
  // Declared last and so destroyed first, while the model it shows and the route its callback
  // reads still exist.
  std::unique_ptr<LibraryTranscriptListView> list;
};

TEST_F(LibraryTranscriptListViewTest, ArrowsMoveTheCursorAndReturnSeeksOnce) {
  make();
  // 300 words in lines of five make 60 lines, with 59 as the last index.
  ASSERT_EQ(list->rows().count(), 60U);
  EXPECT_TRUE(send(Qt::Key_Up));
  EXPECT_EQ(model->cursor().get(), 59U) << "up without a cursor: the last line";
  EXPECT_TRUE(list->rowRect(59).bottom() <= list->viewport()->height()) << "scrolled into view";
  model->cursor().set(std::nullopt);
  EXPECT_TRUE(send(Qt::Key_Down));
  EXPECT_EQ(model->cursor().get(), 0U) << "down without a cursor: the first line";
  EXPECT_EQ(scroll(), 0);

  EXPECT_TRUE(send(Qt::Key_Down));
  EXPECT_TRUE(send(Qt::Key_Return));
  EXPECT_EQ(sample.playback->seeks().back(), 7) << "the second line starts at 7 s";
  model->cursor().set(std::size_t{3});
  const std::size_t seeks = sample.playback->seeks().size();
  EXPECT_TRUE(send(Qt::Key_Return, Qt::NoModifier, true)) << "a held Return is taken";
  EXPECT_EQ(sample.playback->seeks().size(), seeks) << "and seeks no more";

  EXPECT_TRUE(send(Qt::Key_Right));
  EXPECT_EQ(sample.playback->seeks().back(), 12);

  for (const auto& [key, modifiers] :
       std::vector<std::pair<int, Qt::KeyboardModifiers>>{{Qt::Key_Down, Qt::ControlModifier},
                                                          {Qt::Key_Left, Qt::AltModifier},
                                                          {Qt::Key_Return, Qt::ControlModifier},
                                                          {Qt::Key_Down, Qt::MetaModifier},
                                                          {Qt::Key_A, Qt::NoModifier}}) {
    EXPECT_FALSE(send(key, modifiers)) << key << " passes on";
  }
  EXPECT_EQ(model->cursor().get(), 3U);
  // The one seek added since the count was taken is that of the Right key; the held Return and the
  // keys passed on added none.
  EXPECT_EQ(sample.playback->seeks().size(), seeks + 1);
}

TEST_F(LibraryTranscriptListViewTest, ThePersonsScrollingStopsFollowingAndAWordClickResumesIt) {
  make();
  playTo(200);
  ASSERT_TRUE(scrollingSettled());
  const std::size_t line = *model->paneCurrentLine();
  const QRect current = list->rowRect(line);
  EXPECT_NEAR(current.center().y(), list->viewport()->height() / 2, 2);

  // An angle of 120 is one notch of a usual mouse wheel, here upwards and away from the playback.
  QWheelEvent wheel(QPointF(50, 50), list->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(list->viewport(), &wheel);
  EXPECT_FALSE(model->follows().get());
  const int scrolledTo = scroll();
  // The current line moves on by ten lines, from 33 to 43, so a list that still followed would
  // have to scroll.
  playTo(260);
  EXPECT_EQ(scroll(), scrolledTo) << "no longer following";

  model->followPlayback();
  ASSERT_TRUE(scrollingSettled());
  // triggerAction() emits the signal that a person's use of the scroll bar emits. Setting the
  // value directly would not, so this is told apart from the list's own scrolling.
  list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_FALSE(model->follows().get()) << "the scroll bar is the person's too";

  // rowAt() takes a place in the whole content, hence the scroll offset, while rowRect() answers
  // in the viewport's coordinates.
  const QRect visible = list->rowRect(*list->rows().rowAt(scroll() + 5.0));
  const QPoint onWord(visible.left() + 80, visible.top() + 8);
  const std::optional<std::size_t> word = list->wordAt(onWord);
  ASSERT_TRUE(word.has_value());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, onWord);
  main.runUntilIdle();
  EXPECT_TRUE(model->follows().get());
  // The seek goes to the start of the word clicked and not to that of its line.
  EXPECT_EQ(sample.playback->seeks().back(), model->words().get()[*word].start);
  EXPECT_TRUE(list->isFollowAnimating()) << "the way back to the current line is animated";
  ASSERT_TRUE(scrollingSettled());
}

TEST_F(LibraryTranscriptListViewTest, NoAnimationWithReducedMotionNorOnAPaneSwitch) {
  // The third flag asks for reduced motion. It is in force before the list is made and plays.
  ManualAppearanceSource source(DesktopAppearance{false, false, true});
  Palette::follow(source);
  make();
  playTo(200);
  EXPECT_FALSE(list->isFollowAnimating());
  // Without the animation the list still follows: it has already jumped to the line.
  EXPECT_GT(scroll(), 0);
  // Default settings allow motion again, so the next move starts an animation that the pane switch
  // can cut short.
  source.set(DesktopAppearance{});

  playTo(300);
  EXPECT_TRUE(list->isFollowAnimating());
  model->setPane(LibraryRecordingPane::screenText);
  EXPECT_FALSE(list->isFollowAnimating());
  const std::size_t shownLine = *model->paneCurrentLine();
  EXPECT_NEAR(list->rowRect(shownLine).center().y(), list->viewport()->height() / 2, 2)
      << "the new pane's current line centred at once";
}

TEST_F(LibraryTranscriptListViewTest, AMatchedWordIsNeverPaintedAsTheCurrentOne) {
  // Word 7 starts at 1 + 7 + 1 = 9 s. The hit's second opens the recording there, so the matched
  // word is the current one from the start.
  make(samples::hit(sample.item, SearchSource::spoken, {samples::match("word7", 9)}));
  ASSERT_EQ(model->matchedWords().get(), (std::set<std::size_t>{7}));
  ASSERT_EQ(model->currentWord().get(), 7U);
  const auto paint = [&] {
    QImage painted(list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    list->viewport()->render(&painted);
    return painted;
  };
  // Row 1 holds words 5 to 9, so both the matched word and the one played after it can be compared
  // in the same row.
  const QRect row = list->rowRect(1);
  const QImage whileCurrent = paint();
  // Word 8 starts at 10 s, so the current word moves from the matched one to an unmatched one.
  playTo(10);
  ASSERT_EQ(model->currentWord().get(), 8U);
  const QImage afterwards = paint();
  // The tint over whatever background the list has, read where the row holds nothing.
  const QColor current =
      testing::over(Palette::tint(Palette::Token::accent), afterwards.pixelColor(1, row.center().y()));

  // Word 7 looks the same whether it is played or not; word 8, unmatched, is painted as current.
  int wordColumns = 0;
  int changed = 0;
  int currentPixels = 0;
  for (int x = 0; x < row.width(); ++x) {
    // Each column belongs to the word found at one height in the row. Columns between words give
    // no word and are counted for neither.
    const std::optional<std::size_t> word = list->wordAt(QPointF(x, row.top() + 8));
    for (int y = row.top(); y <= row.bottom(); ++y) {
      if (word == 7U) {
        changed += whileCurrent.pixel(x, y) != afterwards.pixel(x, y);
      } else if (word == 8U) {
        currentPixels += testing::sameColor(afterwards.pixelColor(x, y), current, 1);
      }
    }
    wordColumns += word == 7U;
  }
  // Guards the check below: if word 7 were never found, no pixel of it could have changed either.
  EXPECT_GT(wordColumns, 20);
  EXPECT_EQ(changed, 0);
  EXPECT_GT(currentPixels, 20);
}

TEST_F(LibraryTranscriptListViewTest, APlayedWordRepaintsAtMostTwoRows) {
  make();
  // Following is turned off first, because a scroll would repaint more rows than the played word
  // needs.
  model->personScrolled();
  playTo(1);
  QApplication::processEvents();
  // The words at 2 and 3 s stay in the first line. From 6 to 7 s the playback enters the second
  // line, where both the row left and the row entered may need painting.
  for (const double seconds : {2.0, 3.0, 6.0, 7.0}) {
    playTo(seconds);
    QApplication::processEvents();
    EXPECT_LE(list->paintedRows(), 2U) << seconds;
    EXPECT_GE(list->paintedRows(), 1U) << seconds;
  }
}

TEST_F(LibraryTranscriptListViewTest, AssistiveTechnologiesReadTheLinesAndPressThemToSeek) {
  make();
  QAccessibleInterface* lines = QAccessible::queryAccessibleInterface(list.get());
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->role(), QAccessible::List);
  EXPECT_EQ(lines->text(QAccessible::Name), "Transcript lines");
  ASSERT_EQ(lines->childCount(), 60);
  QAccessibleInterface* second = lines->child(1);
  EXPECT_EQ(second->role(), QAccessible::Button);
  // The second line starts at 7 s and reads out its time, its kind and its five words.
  EXPECT_EQ(second->text(QAccessible::Name), "00:07, said: word5 word6 word7 word8 word9");
  EXPECT_EQ(lines->indexOfChild(second), 1);
  second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  main.runUntilIdle();
  EXPECT_EQ(sample.playback->seeks().back(), 7);

  model->setPane(LibraryRecordingPane::screenText);
  // The same interface is asked again after the switch, so it has to answer for the pane now
  // shown. The third screen line starts at 2 × 4 = 8 s.
  EXPECT_EQ(lines->childCount(), 100);
  EXPECT_EQ(lines->child(2)->text(QAccessible::Name), "00:08, shown: screen line 2");
}

}  // namespace
}  // namespace quorvel
