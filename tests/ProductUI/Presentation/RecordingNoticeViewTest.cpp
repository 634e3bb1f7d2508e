/*
 * Checks the notice card on its own, without a window or a model. Each RecordingNotice is turned
 * into a RecordingNoticeView, whose callback collects the chosen actions, so the tests can compare
 * titles, symbol and heading with the notice and see which action Return, Escape and a button hand
 * over. The second test covers layout and text format with a very long product name.
 */
#include "ProductUI/Presentation/RecordingNoticeView.h"

#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "ProductUI/Models/Recording/RecordingTexts.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Look/TokenSymbol.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

using RecordingAction = RecordingNotice::Action;

// The expected card for one notice. Return and Escape are listed apart from the buttons, because
// the action for Return is not tied to one fixed title.
struct RecordingNoticeCase {
  std::string name;
  RecordingNotice notice;
  std::vector<QString> buttons;
  RecordingAction onReturn;
  RecordingAction onEscape;
  QString symbol;
  Palette::Token symbolToken;
  bool hasNote;
};

TEST(RecordingNoticeViewTest, EachNoticeShowsItsSymbolInItsToneItsButtonsAndAnswersReturnAndEscape) {
  // Return takes the action that goes on: for a refused microphone that is recording without it,
  // not checking again. With a single OK button, Return and Escape both dismiss.
  const std::vector<RecordingNoticeCase> cases = {
      {"consent",
       RecordingNotice::consentReminder(),
       {"Cancel", "Continue"},
       RecordingAction::continueRecording,
       RecordingAction::cancel,
       "person.2.wave.2",
       Palette::Token::accent,
       true},
      {"explanation",
       RecordingNotice::microphoneExplanation(),
       {"Cancel", "Record Without Microphone", "Allow Microphone"},
       RecordingAction::allowMicrophone,
       RecordingAction::cancel,
       "mic",
       Palette::Token::accent,
       true},
      {"refused",
       RecordingNotice::microphoneRefused(),
       {"Cancel", "Check Again", "Record Without Microphone"},
       RecordingAction::recordWithoutMicrophone,
       RecordingAction::cancel,
       "mic.slash",
       Palette::Token::warning,
       false},
      {"full disk",
       RecordingNotice::ended(RecordingMessage::stoppedForFullDisk(true)),
       {"OK"},
       RecordingAction::dismiss,
       RecordingAction::dismiss,
       "externaldrive.badge.exclamationmark",
       Palette::Token::error,
       false},
      {"recovered",
       RecordingNotice::recovered(RecordingMessage::recovered(2)),
       {"OK"},
       RecordingAction::dismiss,
       RecordingAction::dismiss,
       "checkmark.circle",
       Palette::Token::success,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the view, whose callback holds a reference to it.
    std::vector<RecordingAction> chosen;
    RecordingNoticeView view(c.notice, "Quorvel", [&](RecordingAction action) { chosen.push_back(action); });
    std::vector<QString> titles;
    for (const StyledButton* button : view.buttons()) titles.push_back(button->text());
    EXPECT_EQ(titles, c.buttons);
    EXPECT_EQ(view.symbol()->symbol(), c.symbol);
    // Compares the colour token that the notice's tone maps to, not the painted pixels.
    EXPECT_EQ(NoticeCard::toneToken(c.notice.tone()), c.symbolToken);
    EXPECT_EQ(view.note() != nullptr, c.hasNote);
    EXPECT_EQ(view.heading()->text(), shown(L10n::Recording::heading(c.notice.heading())));
    // The view hands over every answer it gets and does not close itself, so one view can take all
    // three in a row.
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Escape);
    QTest::mouseClick(view.buttons().front(), Qt::LeftButton);
    // For the explanation this reads allowMicrophone for Return, cancel for Escape, then the
    // notice's first action for the first button. The last one ties the order of the buttons to
    // the order of actions().
    EXPECT_EQ(chosen, (std::vector{c.onReturn, c.onEscape, c.notice.actions().front()}));
  }
}

TEST(RecordingNoticeViewTest, TheProductNameIsPlainTextAndALongSentenceWrapsIntoATallerCard) {
  const RecordingNoticeView shortOne(RecordingNotice::microphoneRefused(), "Quorvel", nullptr);
  // The name is one run of 300 letters without a space, far wider than the card, so it can only
  // fit by making the card taller. No answer is given here, so a null callback will do.
  const RecordingNoticeView longOne(RecordingNotice::microphoneRefused(), "<b>" + std::string(300, 'Q') + "</b>",
                                    nullptr);
  EXPECT_GT(longOne.height(), shortOne.height());
  EXPECT_EQ(longOne.width(), NoticeCard::fixedWidth);
  // Without plain text, Qt could take the tags as markup, and a product name could change how the
  // sentence looks. The tags have to stay in the text as they are.
  EXPECT_EQ(longOne.sentence()->textFormat(), Qt::PlainText);
  EXPECT_TRUE(longOne.sentence()->text().contains("<b>"));
}

}  // namespace
}  // namespace quorvel
