/*
 * Builds SeriesNoticeView widgets directly from notices and checks their buttons, keys, symbol
 * colours, layout and accessibility. The button test runs a table of notices and collects the
 * actions that the view reports to its callback. The other tests press nothing and pass no
 * callback.
 */
#include "ProductUI/Presentation/SeriesNoticeView.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include <string>
#include <vector>

#include "ProductUI/Models/Series/SeriesTexts.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Look/TokenSymbol.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

using Action = SeriesNotice::Action;

const std::string noticeProduct = "Quorvel";

// One row of the table: the buttons from first to last, and the actions that Return and Escape
// must report. With OK as the way out, both keys give the same action.
struct NoticeKeysCase {
  std::string name;
  SeriesNotice notice;
  std::vector<Action> buttons;
  Action onReturn;
  Action onEscape;
};

TEST(SeriesNoticeViewTest, ShowsTheButtonsOfEachNoticeAndAnswersReturnAndEscape) {
  // Only the reminder tells the keys apart: Return continues the series and Escape cancels it.
  // Where Show is offered, neither key chooses it, so the library opens only by a deliberate
  // click.
  const std::vector<NoticeKeysCase> cases = {
      {"reminder",
       SeriesNotice::reminder(),
       {Action::cancel, Action::continueSeries},
       Action::continueSeries,
       Action::cancel},
      {"saved",
       SeriesNotice::ended(SeriesEnding::ran(SeriesEnding::Kind::stopped, 12)),
       {Action::show, Action::ok},
       Action::ok,
       Action::ok},
      {"recovered", SeriesNotice::recovered(2), {Action::show, Action::ok}, Action::ok, Action::ok},
      {"not started",
       SeriesNotice::ended(SeriesEnding::notStarted(SeriesRefusal::notAllowed)),
       {Action::ok},
       Action::ok,
       Action::ok},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Action> chosen;
    SeriesNoticeView view(c.notice, noticeProduct, [&](Action action) { chosen.push_back(action); });
    // Has to stop the test on a mismatch, because the loop below indexes the view's buttons by the
    // expected count.
    ASSERT_EQ(view.buttons().size(), c.buttons.size());
    for (std::size_t index = 0; index < c.buttons.size(); ++index) {
      EXPECT_EQ(view.buttons()[index]->text(), shown(L10n::Series::action(c.buttons[index])));
    }
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Escape);
    QTest::mouseClick(view.buttons().front(), Qt::LeftButton);
    // The three inputs report in the order they were sent. For the reminder that is continueSeries
    // from Return, cancel from Escape and cancel again from the click on the first button.
    EXPECT_EQ(chosen, (std::vector{c.onReturn, c.onEscape, c.buttons.front()}));
    // Of these four notices only the reminder carries a note; for the others note() is null.
    EXPECT_EQ(view.note() != nullptr, c.name == "reminder");
    EXPECT_EQ(view.width(), SeriesNoticeView::fixedWidth);
  }
}

TEST(SeriesNoticeViewTest, ColoursTheSymbolByTone) {
  EXPECT_EQ(SeriesNoticeView::symbolToken(SeriesNotice::Tone::neutral), Palette::Token::accent);
  EXPECT_EQ(SeriesNoticeView::symbolToken(SeriesNotice::Tone::good), Palette::Token::success);
  EXPECT_EQ(SeriesNoticeView::symbolToken(SeriesNotice::Tone::attention), Palette::Token::warning);
  EXPECT_EQ(SeriesNoticeView::symbolToken(SeriesNotice::Tone::problem), Palette::Token::error);
  // An ending because the window went away still has a count of 1, yet it gets the exclamation
  // mark symbol.
  const SeriesNoticeView view(SeriesNotice::ended(SeriesEnding::ran(SeriesEnding::Kind::windowGone, 1)), noticeProduct,
                              nullptr);
  EXPECT_EQ(view.symbol()->symbol(), "exclamationmark.circle");
}

TEST(SeriesNoticeViewTest, ALongSentenceWrapsAndMakesTheViewTaller) {
  const SeriesNoticeView shortOne(SeriesNotice::recovered(1), noticeProduct, nullptr);
  // The product name is part of the sentence, so 300 letters in its place lengthen the text while
  // the notice stays the same. The width is fixed, so the extra text can only go into height.
  const SeriesNoticeView longOne(SeriesNotice::recovered(1), std::string(300, 'Q'), nullptr);
  EXPECT_GT(longOne.height(), shortOne.height());
  EXPECT_EQ(longOne.width(), SeriesNoticeView::fixedWidth);
  EXPECT_TRUE(longOne.sentence()->wordWrap());
  // Plain text keeps a product name with markup characters from being read as rich text.
  EXPECT_EQ(longOne.sentence()->textFormat(), Qt::PlainText);
}

TEST(SeriesNoticeViewTest, TheHeadingIsAnnouncedAsOne) {
  const SeriesNoticeView view(SeriesNotice::reminder(), noticeProduct, nullptr);
  // Asks for the interface that a screen reader would get, so the role and the name are checked as
  // they are announced and not as the label stores them.
  QAccessibleInterface* heading = QAccessible::queryAccessibleInterface(view.heading());
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->role(), QAccessible::Heading);
  EXPECT_EQ(heading->text(QAccessible::Name), shown(L10n::Series::heading(SeriesNotice::Heading::reminder)));
}

}  // namespace
}  // namespace quorvel
