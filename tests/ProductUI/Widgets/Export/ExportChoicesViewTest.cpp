/*
 * Drives the view of export choices with mouse and keyboard and checks that its rows, the model
 * behind it and the keyboard focus agree. The fixture opens a source in the sample's window model
 * and builds the view on the result; a press goes from a button to the export model, and the view
 * then shows the new state. rows() and choiceButtons() run in parallel, so a row's index finds its
 * buttons. Choosing a format makes the rows again, so buttons have to be fetched anew after such a
 * change.
 */
#include "ProductUI/Widgets/Export/ExportChoicesView.h"

#include <gtest/gtest.h>

#include <QAccessible>

#include <string>
#include <vector>

#include "Export/Models/ExportWindowModel.h"
#include "ExportViewFixture.h"
#include "ProductUI/Models/ExportWindow/ExportTexts.h"
#include "ProductUI/Widgets/Export/ExportChoiceButtonStyle.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Texts/ShownText.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

using Kind = ExportChoiceRow::Kind;
using testing::exportViewSource;

class ExportChoicesViewTest : public testing::ExportViewFixture {
 protected:
  std::unique_ptr<ExportChoicesView> choose(const ExportSource& source, ExportFormat format) {
    return std::make_unique<ExportChoicesView>(sample.model, show(source, format));
  }

  // Takes the first row of this kind and gives its titles in button order. Without such a row the
  // list is empty, which a test can use to show that the row is absent.
  static std::vector<std::string> titles(const ExportChoicesView& view, Kind kind) {
    for (std::size_t row = 0; row < view.rows().size(); ++row) {
      if (view.rows()[row].kind != kind) continue;
      std::vector<std::string> found;
      for (const StyledButton* button : view.choiceButtons()[row]) found.push_back(button->label().title.toStdString());
      return found;
    }
    return {};
  }

  // The cast is unchecked, so pass only buttons from choiceButtons(). This reads the state held by
  // the style, which is separate from the button's own checked state.
  static bool isOn(const StyledButton* button) {
    return static_cast<const ExportChoiceButtonStyle&>(button->buttonStyle()).isOn();
  }
};

TEST_F(ExportChoicesViewTest, OffersOnlyTheRowsAndValuesTheSourceAllows) {
  struct Case {
    const char* name;
    ExportSource source;
    ExportFormat format;
    std::vector<Kind> rows;
  };
  // At 1280 by 720 the size row goes, since both values would give the same size. The GIF has no
  // microphone row even though its source has a microphone.
  const std::vector<Case> cases{
      {"large movie", exportViewSource(2560, 1440, false), ExportFormat::mp4, {Kind::format, Kind::codec, Kind::size}},
      {"same size either way", exportViewSource(1280, 720, false), ExportFormat::mp4, {Kind::format, Kind::codec}},
      {"with a microphone",
       exportViewSource(1280, 720, true),
       ExportFormat::mp4,
       {Kind::format, Kind::codec, Kind::microphone}},
      {"GIF", exportViewSource(1280, 720, true), ExportFormat::gif, {Kind::format, Kind::gifWidth, Kind::gifRate}},
  };
  for (const Case& c : cases) {
    const auto view = choose(c.source, c.format);
    std::vector<Kind> rows;
    for (const ExportChoiceRow& row : view->rows()) rows.push_back(row.kind);
    EXPECT_EQ(rows, c.rows) << c.name;
    ASSERT_EQ(view->choiceButtons().size(), rows.size()) << c.name;
  }

  const auto w = [](ExportGIFWidth width) { return L10n::Export::gifWidth(width).resolved(); };
  // A width is offered when the source is at least that wide: 479 leaves 320 alone, while 480 adds
  // 480 itself.
  const std::vector<std::pair<std::int64_t, std::vector<std::string>>> widths{
      {479, {w(ExportGIFWidth::w320)}},
      {480, {w(ExportGIFWidth::w320), w(ExportGIFWidth::w480)}},
      {640, {w(ExportGIFWidth::w320), w(ExportGIFWidth::w480), w(ExportGIFWidth::w640)}},
      {800, {w(ExportGIFWidth::w320), w(ExportGIFWidth::w480), w(ExportGIFWidth::w640), w(ExportGIFWidth::w800)}},
  };
  for (const auto& [width, expected] : widths) {
    const auto view = choose(exportViewSource(width, 400, false), ExportFormat::gif);
    EXPECT_EQ(titles(*view, Kind::gifWidth), expected) << width;
  }
}

TEST_F(ExportChoicesViewTest, TheMicrophoneRowTurnsTheTrackOnAtALevelAndOff) {
  const auto view = choose(exportViewSource(1280, 720, true), ExportFormat::mp4);
  const std::shared_ptr<ExportModel> model = sample.model->exportModel();
  // Fetched at each use because a choice can make the rows again and leave old pointers behind.
  const auto buttons = [&] { return view->choiceButtons()[2]; };
  ASSERT_EQ(view->rows()[2].kind, Kind::microphone);
  ASSERT_EQ(buttons().size(), 5u);
  // The first button turns the track off and the other four are levels. The third is on at the
  // start, and the fourth stands for 1.5.
  EXPECT_FALSE(isOn(buttons()[0]));
  EXPECT_TRUE(isOn(buttons()[2]));

  QTest::mouseClick(buttons()[3], Qt::LeftButton);
  EXPECT_TRUE(model->includesMicrophone());
  EXPECT_EQ(model->microphoneLevel(), 1.5);
  EXPECT_TRUE(isOn(buttons()[3]));
  EXPECT_TRUE(buttons()[3]->isChecked());
  EXPECT_FALSE(isOn(buttons()[2]));

  QTest::mouseClick(buttons()[0], Qt::LeftButton);
  EXPECT_FALSE(model->includesMicrophone());
  EXPECT_TRUE(isOn(buttons()[0]));
  // Pressing the value that is on leaves it on.
  QTest::mouseClick(buttons()[0], Qt::LeftButton);
  EXPECT_TRUE(buttons()[0]->isChecked());
  EXPECT_TRUE(isOn(buttons()[0]));

  const ExportChoiceRow& row = view->rows()[2];
  // A value's title means little without its row, so the spoken name joins both.
  EXPECT_EQ(buttons()[3]->accessibleName(), shown(L10n::Export::spoken(row.title, row.choices[3].title)));
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(buttons()[0]);
  ASSERT_NE(accessible, nullptr);
  EXPECT_TRUE(accessible->state().checked);
}

// Qt keeps the one Tab stop of an exclusive group on the button that last held the keyboard, which
// is the first value until the keyboard has been in the row.
TEST_F(ExportChoicesViewTest, TabEntersEachRowAtItsChosenValueAndArrowsMoveAndChoose) {
  const auto view = choose(exportViewSource(2560, 1440, true), ExportFormat::mp4);
  view->resize(880, 300);
  view->show();
  view->activateWindow();
  // Without an active window there is no focus widget, and press() below would send its keys to
  // null.
  ASSERT_TRUE(QTest::qWaitForWindowActive(view.get(), testing::patienceMs));
  const auto chosen = [&](std::size_t row) {
    for (StyledButton* button : view->choiceButtons()[row]) {
      if (button->isChecked()) return button;
    }
    // The cast gives both returns the same type, which a lambda's deduced return type needs.
    return static_cast<StyledButton*>(nullptr);
  };
  // Rows made again come on screen at the next turn of the event loop.
  const auto press = [](Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
    QApplication::processEvents();
  };
  const auto click = [](StyledButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
  };

  // The order matters: the steps after the loop go on from the GIF's last row.
  for (const ExportFormat format : {ExportFormat::mp4, ExportFormat::gif}) {
    click(view->choiceButtons()[0][format == ExportFormat::gif ? 1 : 0]);
    // The last value of every row below the format, chosen with the mouse, which leaves the keyboard alone.
    for (std::size_t row = 1; row < view->choiceButtons().size(); ++row) {
      // In a row with several values the last differs from the first, so a Tab stop left on the
      // first button would be noticed. The rows are read again on each pass, in case the click
      // before has remade them.
      click(view->choiceButtons()[row].back());
    }
    // From the start button round to the rows, down them at their chosen values, and on to Close.
    view->startButton()->setFocus(Qt::TabFocusReason);
    for (std::size_t row = 0; row < view->choiceButtons().size(); ++row) {
      // Tab wraps from the start button to the first row and then takes one step per row, landing
      // on the checked button.
      press(Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), chosen(row))
          << shown(view->rows()[row].title).toStdString()
          << (format == ExportFormat::gif ? " in a GIF" : " in a movie");
    }
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), view->closeButton());
    // Goes back from Close to the last row, where the steps after the loop expect the focus.
    press(Qt::Key_Backtab);
  }

  // In the GIF's last row, now at its last value: Left chooses the value before it, and the focus goes along.
  const std::size_t last = view->choiceButtons().size() - 1;
  // These pointers are used again after the arrow keys, which relies on the choice of a rate
  // leaving its row's buttons in place.
  const std::vector<StyledButton*> rates = view->choiceButtons()[last];
  ASSERT_EQ(QApplication::focusWidget(), rates.back());
  press(Qt::Key_Left);
  EXPECT_EQ(QApplication::focusWidget(), rates[rates.size() - 2]);
  EXPECT_TRUE(isOn(rates[rates.size() - 2]));
  // The buttons stand in the order of allExportGIFFrameRates, so the same index serves both.
  EXPECT_EQ(sample.model->exportModel()->gifFrameRate(), allExportGIFFrameRates[rates.size() - 2]);
  press(Qt::Key_Right);
  EXPECT_EQ(QApplication::focusWidget(), rates.back());
  EXPECT_TRUE(isOn(rates.back()));

  // The format row's arrows make the rows again; the keyboard stays on the format chosen.
  view->choiceButtons()[0][1]->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Left);
  EXPECT_EQ(sample.model->exportModel()->format(), ExportFormat::mp4);
  // Row 1 is the codec again, which shows that the movie's rows have replaced the GIF's.
  ASSERT_EQ(view->rows()[1].kind, Kind::codec);
  EXPECT_EQ(QApplication::focusWidget(), view->choiceButtons()[0][0]);
  press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), chosen(1)) << "Tab goes on to the codec chosen";
}

TEST_F(ExportChoicesViewTest, TheOutputLineGivesTheFactsAndTheEstimateWhenThereIsOne) {
  const auto movie = choose(ExportSample::plainSource(), ExportFormat::mp4);
  const std::shared_ptr<ExportModel> model = sample.model->exportModel();
  ASSERT_EQ(model->estimate(), ExportSizeEstimate::none());
  EXPECT_EQ(movie->outputLine()->text(), shown(L10n::Export::pixels({2560, 1440})));

  QTest::mouseClick(movie->choiceButtons()[0][1], Qt::LeftButton);
  ASSERT_EQ(model->format(), ExportFormat::gif);
  // Size and picture count do not depend on the estimate, so the facts are worked out once and
  // hold for both comparisons below.
  const LocalizedText facts =
      L10n::Export::line(L10n::Export::pixels(model->outputSize()), L10n::Export::pictures(model->gifFrameCount()));
  // size() must give a text here, even before the estimate has become an approximate one. For the
  // movie above, with no estimate, the line held the pixel size alone.
  EXPECT_EQ(movie->outputLine()->text(), shown(L10n::Export::line(facts, *L10n::Export::size(model->estimate()))));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return model->estimate().kind == ExportSizeEstimate::Kind::about; }, testing::patienceMs));
  EXPECT_EQ(movie->outputLine()->text(), shown(L10n::Export::line(facts, *L10n::Export::size(model->estimate()))));
  EXPECT_EQ(titles(*movie, Kind::codec), std::vector<std::string>{});

  // Back to the movie: its choices were kept by the model.
  QTest::mouseClick(movie->choiceButtons()[0][0], Qt::LeftButton);
  EXPECT_EQ(movie->rows()[1].kind, Kind::codec);
}

TEST_F(ExportChoicesViewTest, EverythingIsDisabledWhileTheSaveQuestionIsOpen) {
  const auto view = choose(ExportSample::plainSource(), ExportFormat::mp4);
  EXPECT_TRUE(view->startButton()->isEnabled());
  // Keeps the question open until release(), so the disabled state can be looked at.
  sample.destination->holds = true;
  QTest::mouseClick(view->startButton(), Qt::LeftButton);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return sample.model->exportModel()->isChoosingDestination(); }, testing::patienceMs));
  EXPECT_FALSE(view->isEnabled());
  for (const auto& row : view->choiceButtons()) {
    // isEnabled() also counts a disabled parent, so disabling the view is enough for these.
    for (const StyledButton* button : row) EXPECT_FALSE(button->isEnabled());
  }
  EXPECT_FALSE(view->closeButton()->isEnabled());
  EXPECT_FALSE(view->startButton()->isEnabled());

  // An empty answer ends the question without a destination, and the choices become usable again.
  sample.destination->answer.reset();
  sample.destination->release();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !sample.model->exportModel()->isChoosingDestination(); }, testing::patienceMs));
  EXPECT_TRUE(view->isEnabled());
  EXPECT_TRUE(view->startButton()->isEnabled());
}

}  // namespace
}  // namespace quorvel
