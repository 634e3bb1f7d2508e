// The capture settings pane over the capture bar's model and an in-memory registrar: its parts, the
// recorder's two states with the refusal and hint rows, leaving the pane while recording, the three
// screenshot options, and pictures of the recorder and the pane (capture-settings/<name>.png).
#include "ProductUI/Widgets/Settings/CaptureSettingsView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "CaptureBar/Doubles/FakeHotKeyRegistrar.h"
#include "CaptureBar/Keys/AnsiKeyLabels.h"
#include "CaptureBarFixture.h"
#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Settings/CaptureScreenshotSection.h"
#include "ProductUI/Widgets/Settings/CaptureShortcutSection.h"
#include "ProductUI/Widgets/Shortcuts/ShortcutKeyCatcher.h"
#include "ProductUI/Widgets/Shortcuts/ShortcutRecorderView.h"
#include "ProductUI/Widgets/Texts/ShownText.h"
#include "Support/WidgetPicture.h"

namespace quorvel::testing {
namespace {

using Parts = CaptureSettingsView::Parts;

// Puts the pane over the base fixture's capture bar model and a fake registrar. Both the bar model
// and the settings model use that one registrar, so what a test records in the pane can be read
// back from registrar->registered().
class CaptureSettingsViewTest : public CaptureBarTest {
 protected:
  // The default shortcut is registered before any pane exists, so a pane opens with a shortcut in
  // force.
  CaptureSettingsViewTest() { model->startShortcut(registrar); }

  // Shows the pane as well as making it, because isVisible() on a child is true only when its
  // ancestors are shown too.
  std::unique_ptr<CaptureSettingsView> makePane(Parts parts) {
    auto pane = std::make_unique<CaptureSettingsView>(settingsModel, model, parts);
    pane->show();
    QApplication::processEvents();
    return pane;
  }

  // Sends the press straight to the catcher, so keyboard focus does not matter. Qt's events run
  // first and settle() after them, so callers can check the model and the widgets at once.
  void type(QWidget& catcher, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&catcher, &press);
    QApplication::processEvents();
    settle();
  }

  std::shared_ptr<FakeHotKeyRegistrar> registrar = std::make_shared<FakeHotKeyRegistrar>(main);
  // Built from the registrar, which therefore has to be declared before it.
  std::shared_ptr<CaptureSettingsModel> settingsModel =
      std::make_shared<CaptureSettingsModel>(model, registrar, std::make_shared<AnsiKeyLabels>());
};

TEST_F(CaptureSettingsViewTest, partsChooseTheSections) {
  struct PartsCase {
    Parts parts;
    bool shortcut;
    bool screenshots;
  };
  // The last row asks for no part at all: the pane is still made, with neither section, and still
  // keeps the minimum width.
  for (const PartsCase& each : std::vector<PartsCase>{{Parts::screenshots, false, true},
                                                      {Parts::shortcut, true, false},
                                                      {Parts::all, true, true},
                                                      {{}, false, false}}) {
    auto pane = makePane(each.parts);
    EXPECT_EQ(pane->shortcutSection() != nullptr, each.shortcut) << each.parts.rawValue;
    EXPECT_EQ(pane->screenshotSection() != nullptr, each.screenshots) << each.parts.rawValue;
    EXPECT_GE(pane->width(), CaptureSettingsView::minimumFormWidth);
    if (each.shortcut && each.screenshots) {
      // The order matters only when both sections are there, so it is checked for that row alone.
      auto* column = static_cast<QVBoxLayout*>(pane->layout());
      EXPECT_EQ(column->itemAt(0)->widget(), pane->shortcutSection()) << "the shortcut first";
    }
  }
}

TEST_F(CaptureSettingsViewTest, recordingARefusedThenAnAcceptedShortcut) {
  auto pane = makePane(Parts::all);
  CaptureShortcutSection& section = *pane->shortcutSection();
  ShortcutRecorderView& recorder = *section.recorder();
  EXPECT_EQ(recorder.field()->label().title, QStringLiteral("Ctrl+Shift+5"));
  // The field shows the keys in words, while its accessible description carries the spoken form of
  // the same keys.
  EXPECT_EQ(recorder.field()->accessibleDescription(),
            shown(L10n::Capture::settingsShortcutValue(L10n::Shell::spoken("⌃⇧5"))));
  EXPECT_FALSE(recorder.sideButton()->isVisible()) << "the default needs no restore";
  EXPECT_FALSE(section.problem()->isVisible());
  EXPECT_TRUE(savePicture(recorder, "capture-settings", "recorder-idle"));

  // One click starts the whole recording state: the model records, a catcher exists to take keys,
  // the registered shortcut is withdrawn, and the side button turns into Cancel.
  recorder.field()->click();
  EXPECT_TRUE(settingsModel->isRecordingShortcut());
  ASSERT_NE(recorder.catcher(), nullptr);
  EXPECT_FALSE(registrar->registered().contains(bar)) << "suspended while typing";
  EXPECT_EQ(recorder.field()->label().title, shown(L10n::Capture::settingsShortcutTyping()));
  EXPECT_EQ(recorder.sideButton()->label().title, shown(L10n::Capture::settingsShortcutCancel()));
  EXPECT_EQ(section.hint()->text(), shown(L10n::Capture::settingsShortcutHint(true)));

  // Super+X has a single modifier, so the refusal names another modifier as the missing part. The
  // recording goes on, which lets the next press reach the same catcher.
  type(*recorder.catcher(), Qt::Key_X, Qt::MetaModifier);
  EXPECT_TRUE(settingsModel->isRecordingShortcut()) << "refused: still listening";
  EXPECT_TRUE(section.problem()->isVisible());
  EXPECT_EQ(section.problem()->text(),
            shown(L10n::Capture::shortcutRefused(HotKeyError::notUsable(KeyCombination::Missing::anotherModifier))));
  EXPECT_TRUE(savePicture(*pane, "capture-settings", "pane-refused"));
  EXPECT_TRUE(savePicture(recorder, "capture-settings", "recorder-listening"));

  // Ctrl+Alt+X has Ctrl and one more modifier, so it is accepted: the recording ends, the
  // registrar holds the new keys and the refusal row goes away.
  type(*recorder.catcher(), Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_FALSE(settingsModel->isRecordingShortcut());
  EXPECT_EQ(registrar->registered().at(bar), controlOptionX);
  EXPECT_FALSE(section.problem()->isVisible());
  EXPECT_EQ(recorder.field()->label().title, QStringLiteral("Ctrl+Alt+X"));
  // The shortcut now differs from the default, so the side button appears and offers to restore
  // it.
  EXPECT_TRUE(recorder.sideButton()->isVisible());
  EXPECT_EQ(recorder.sideButton()->label().title, shown(L10n::Capture::settingsShortcutRestore()));
  // The catcher is let go from the event loop and not within the key press, so events run before
  // it is expected to be gone.
  QApplication::processEvents();
  EXPECT_EQ(recorder.catcher(), nullptr);
  EXPECT_FALSE(settingsModel->isRecordingShortcut()) << "the catcher's last cancel changes nothing";
  EXPECT_TRUE(savePicture(*pane, "capture-settings", "pane"));

  recorder.sideButton()->click();
  EXPECT_EQ(registrar->registered().at(bar), KeyCombination::captureBarDefault);
  EXPECT_FALSE(recorder.sideButton()->isVisible());
}

// One rule, in the same words while recording, in each refusal (after what the keys miss of it) and in
// Help.
TEST_F(CaptureSettingsViewTest, aRefusalSaysWhatTheKeysMissOfTheRuleTheHintAndHelpState) {
  // Written out here instead of taken from the texts, so that a change of wording in just one of
  // the three places fails the test.
  const QString rule = QStringLiteral("Ctrl or Super together with at least one more modifier key");
  EXPECT_TRUE(shown(L10n::Shell::shortcuts3()).contains(rule)) << shown(L10n::Shell::shortcuts3()).toStdString();
  auto pane = makePane(Parts::shortcut);
  CaptureShortcutSection& section = *pane->shortcutSection();
  ShortcutRecorderView& recorder = *section.recorder();
  recorder.field()->click();
  ASSERT_NE(recorder.catcher(), nullptr);
  EXPECT_TRUE(section.hint()->text().contains(rule)) << section.hint()->text().toStdString();

  struct Case {
    const char* keys;
    Qt::KeyboardModifiers modifiers;
    QString missing;
  };
  // Each row lacks a different part of the rule. Ctrl+K and Super+K have the main key but no
  // second modifier; Alt+K and Shift+Alt+K lack Ctrl or Super, however many other modifiers they
  // hold; K alone lacks both.
  const std::vector<Case> cases{
      {"Ctrl+K", Qt::ControlModifier, QStringLiteral("Add one more modifier key:")},
      {"Super+K", Qt::MetaModifier, QStringLiteral("Add one more modifier key:")},
      {"Alt+K", Qt::AltModifier, QStringLiteral("Add Ctrl or Super:")},
      {"Shift+Alt+K", Qt::ShiftModifier | Qt::AltModifier, QStringLiteral("Add Ctrl or Super:")},
      {"K", Qt::NoModifier, QStringLiteral("Add Ctrl or Super and one more modifier key:")},
  };
  // All five presses go into one recording, since a refusal does not end it. Each refusal's text
  // must therefore replace the one before it.
  for (const Case& refused : cases) {
    SCOPED_TRACE(refused.keys);
    type(*recorder.catcher(), Qt::Key_K, refused.modifiers);
    EXPECT_TRUE(settingsModel->isRecordingShortcut());
    EXPECT_TRUE(section.problem()->isVisible());
    const QString problem = section.problem()->text();
    EXPECT_TRUE(problem.startsWith(refused.missing)) << problem.toStdString();
    EXPECT_TRUE(problem.contains(rule)) << problem.toStdString();
  }

  // After five refusals the same recording still accepts good keys, and accepting them clears the
  // refusal row.
  type(*recorder.catcher(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_FALSE(settingsModel->isRecordingShortcut()) << "Ctrl+Alt+K keeps the rule";
  EXPECT_FALSE(section.problem()->isVisible());
}

// The default in force, which the desktop refused: the button beside it registers it again, so it does
// not offer to restore the default that is already there.
TEST_F(CaptureSettingsViewTest, aRefusedDefaultIsTriedAgainNotRestored) {
  // Makes the fake registrar refuse this combination as if the desktop held it.
  registrar->heldBySystem.insert(KeyCombination::captureBarDefault);
  // The fixture's constructor has already registered the default successfully, so the registration
  // has to run again to meet the refusal.
  model->startShortcut(registrar);
  ASSERT_TRUE(model->shortcutError().has_value());
  auto pane = makePane(Parts::shortcut);
  ShortcutRecorderView& recorder = *pane->shortcutSection()->recorder();
  // The refused default remains the chosen shortcut and is still shown; the visible side button is
  // what differs from the idle state.
  EXPECT_EQ(recorder.field()->label().title, QStringLiteral("Ctrl+Shift+5"));
  EXPECT_TRUE(recorder.sideButton()->isVisible());
  EXPECT_EQ(recorder.sideButton()->label().title, shown(L10n::Capture::settingsShortcutRetry()));
  EXPECT_TRUE(savePicture(*pane, "capture-settings", "pane-default-refused"));

  // The keys have to be free before the click, or the retry would be refused again.
  registrar->heldBySystem.clear();
  recorder.sideButton()->click();
  EXPECT_EQ(registrar->registered().at(bar), KeyCombination::captureBarDefault);
  EXPECT_FALSE(recorder.sideButton()->isVisible());
}

// Under the title the Shortcuts pane gives the section, its row names what the keys do instead of
// repeating the title.
TEST_F(CaptureSettingsViewTest, theTitledSectionsRowDoesNotRepeatItsTitle) {
  // Builds the section by itself, with a title, instead of through makePane().
  CaptureShortcutSection section(settingsModel, model, L10n::Shell::settingsCaptureShortcutTitle());
  const auto* form = qobject_cast<QFormLayout*>(section.layout());
  ASSERT_NE(form, nullptr);
  // Finds the label of the row that holds the recorder; it is null if the recorder is not a field
  // of this form.
  const auto* label = qobject_cast<QLabel*>(form->labelForField(section.recorder()));
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->text().isEmpty());
  EXPECT_NE(label->text(), section.title());
}

TEST_F(CaptureSettingsViewTest, escapeOrLeavingThePaneEndsARecordingWithTheOldShortcut) {
  auto pane = makePane(Parts::shortcut);
  ShortcutRecorderView& recorder = *pane->shortcutSection()->recorder();
  recorder.field()->click();
  ASSERT_NE(recorder.catcher(), nullptr);
  // Escape is taken as a cancel and not as a key to record, so no refusal is involved and the
  // default is registered again.
  type(*recorder.catcher(), Qt::Key_Escape, Qt::NoModifier);
  EXPECT_FALSE(settingsModel->isRecordingShortcut());
  EXPECT_EQ(registrar->registered().at(bar), KeyCombination::captureBarDefault);

  // A second recording on the same recorder shows that it can be used again after a cancel.
  recorder.field()->click();
  ASSERT_TRUE(settingsModel->isRecordingShortcut());
  // Hiding the pane is all the test does here: with no key pressed and no Cancel clicked, the
  // recording must still end and give the shortcut back.
  pane->hide();
  QApplication::processEvents();
  EXPECT_FALSE(settingsModel->isRecordingShortcut());
  EXPECT_EQ(registrar->registered().at(bar), KeyCombination::captureBarDefault);
}

TEST_F(CaptureSettingsViewTest, screenshotOptionsFollowAndSetTheModel) {
  auto pane = makePane(Parts::screenshots);
  CaptureScreenshotSection& section = *pane->screenshotSection();
  QComboBox& format = *section.format();
  ASSERT_EQ(format.count(), 3);
  EXPECT_EQ(format.itemText(1), shown(L10n::Capture::settingsFormatName(ScreenshotFormat::heic)));
  // QComboBox emits activated only for a choice made by a person, not for setCurrentIndex(), so
  // the test sets the index and then emits the signal itself.
  format.setCurrentIndex(2);
  format.activated(2);
  EXPECT_EQ(settingsModel->format(), ScreenshotFormat::jpeg);

  section.windowShadow()->click();
  // Compares the model with the box instead of with a fixed value, so the check holds whichever
  // state the box started in.
  EXPECT_EQ(settingsModel->includesWindowShadow(), section.windowShadow()->isChecked());

  QComboBox& preview = *section.preview();
  ASSERT_EQ(preview.count(), 4);
  EXPECT_EQ(preview.itemText(0), shown(L10n::Capture::settingsPreviewChoice(PreviewAutoHide::never)));
  EXPECT_EQ(preview.itemText(3), QStringLiteral("After 30 Seconds"));
  // Index 3 is the last of the four choices, the one labelled 30 seconds. As with the format, the
  // signal is emitted by hand.
  preview.setCurrentIndex(3);
  preview.activated(3);
  EXPECT_EQ(settingsModel->previewAutoHide(), PreviewAutoHide::thirtySeconds);
  EXPECT_EQ(settings->loadCaptureOptions().previewAutoHide, PreviewAutoHide::thirtySeconds) << "stored";

  // The other direction: a change made on the model moves the combo box, here from index 3 back to
  // 0.
  settingsModel->setPreviewAutoHide(PreviewAutoHide::never);
  EXPECT_EQ(preview.currentIndex(), 0) << "the model's change shows";
}

}  // namespace
}  // namespace quorvel::testing
