// The Library settings pane and its search shortcut recorder over their models: switches, folder rows,
// recording, refusals and the hint, leaving the pane while recording, and a picture of the pane
// (library/settings.png).
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "CaptureBar/Doubles/FakeHotKeyRegistrar.h"
#include "CaptureBar/Doubles/InMemoryCaptureSettings.h"
#include "CaptureBar/Keys/AnsiKeyLabels.h"
#include "ProductUI/Models/Doubles/FakeLibraryFiles.h"
#include "ProductUI/Models/Library/LibraryWindowTexts.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Settings/LibrarySettingsView.h"
#include "ProductUI/Widgets/Shortcuts/ShortcutKeyCatcher.h"
#include "ProductUI/Widgets/Shortcuts/ShortcutRecorderView.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "Support/WidgetPicture.h"

namespace quorvel {
namespace {

// Reports indexing as on for each kind and only records what it is told. A write does not alter
// later answers, so the tests look at the list of writes.
class SwitchesInMemory final : public LibraryIndexingSwitching {
 public:
  bool isIndexingOn(UnderstandingJobKind) const override { return true; }
  void setIndexing(bool on, UnderstandingJobKind kind) override { writes.push_back({on, kind}); }
  std::vector<std::pair<bool, UnderstandingJobKind>> writes;
};

// Stands in for the reading that the settings model can start. The pointer is copied into the
// coroutine's frame, so the counter it points to has to outlive the task.
Task<void> readingCounted(int* reads) {
  ++*reads;
  co_return;
}

// Holds the pane with its two models: one for the switches and folders, one for the search
// shortcut. Work runs on a manual executor, so nothing queued there happens until a test calls
// main.runUntilIdle().
class LibrarySettingsFixture : public ::testing::Test {
 protected:
  LibrarySettingsFixture() {
    // The shortcut model is started and its queued work is run before the view is built, so the
    // view opens over a settled shortcut.
    model->start();
    main.runUntilIdle();
    view = std::make_unique<LibrarySettingsView>(settings, model, "/home/a");
    // A fixed size gives the saved picture the same dimensions on each run.
    view->resize(560, 620);
    view->show();
  }

  // Stopping ends the task that follows the search shortcut's presses; it resumes on the main executor.
  void TearDown() override {
    model->stop();
    main.runUntilIdle();
  }

  QString text(const LocalizedText& localized) { return QString::fromStdString(localized.resolved()); }

  // Works only while the recorder listens, because the catcher it sends to exists only then. The
  // executor is run afterwards so that the outcome is in place when the call returns.
  void type(int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(view->recorder()->catcher(), &press);
    main.runUntilIdle();
  }

  // Declared first because the models and the registrar are built on it, and so destroyed last,
  // after them.
  ManualExecutor main;
  std::shared_ptr<SwitchesInMemory> switches = std::make_shared<SwitchesInMemory>();
  std::shared_ptr<FakeLibraryFiles> revealer = std::make_shared<FakeLibraryFiles>();
  int reads = 0;
  std::shared_ptr<LibrarySettingsModel> settings = std::make_shared<LibrarySettingsModel>(
      main, switches,
      [] {
        return LibraryFolders{"/home/a/Pictures/Captures", "/mnt/disk/Movies"};
      },
      revealer, [this] { return readingCounted(&reads); });
  std::shared_ptr<FakeHotKeyRegistrar> registrar = std::make_shared<FakeHotKeyRegistrar>(main);
  std::shared_ptr<SearchShortcutModel> model =
      SearchShortcutModel::make(main, registrar, std::make_shared<InMemoryCaptureSettings>(CaptureOptions{}),
                                std::make_shared<AnsiKeyLabels>(), [](std::optional<double>) {});
  // Declared last, so the view goes before the models it shows.
  std::unique_ptr<LibrarySettingsView> view;
};

TEST_F(LibrarySettingsFixture, switchesStartOnAndTellTheModel) {
  ASSERT_EQ(view->switches().size(), 3u);
  for (QCheckBox* toggle : view->switches()) EXPECT_TRUE(toggle->isChecked());
  // Switch 1 is the transcript one. Two clicks turn it off and then on, so the fake must hold
  // exactly those two writes in that order.
  view->switches()[1]->click();
  view->switches()[1]->click();
  main.runUntilIdle();
  EXPECT_EQ(switches->writes,
            (std::vector<std::pair<bool, UnderstandingJobKind>>{{false, UnderstandingJobKind::transcript},
                                                                {true, UnderstandingJobKind::transcript}}));
  // The two clicks together lead to one reading, not one for each click.
  EXPECT_EQ(reads, 1);
}

TEST_F(LibrarySettingsFixture, foldersShowTheirPathsAndRevealThemselvesOrSaySoWhenNothingCould) {
  const auto paths = view->findChildren<QLineEdit*>();
  ASSERT_EQ(paths.size(), 2);
  // The home folder given to the view is /home/a, so /home/a/Pictures/Captures is shortened to
  // ~/Pictures/Captures.
  EXPECT_EQ(paths[0]->text(), QStringLiteral("~/Pictures/Captures"));
  EXPECT_TRUE(paths[0]->isReadOnly());
  // The last tool button belongs to the second folder, which the revealed path below confirms.
  QToolButton* showMovies = view->findChildren<QToolButton*>().back();
  showMovies->click();
  ASSERT_EQ(revealer->revealed.size(), 1u);
  EXPECT_EQ(revealer->revealed[0], std::vector<std::filesystem::path>{"/mnt/disk/Movies"});
  EXPECT_FALSE(view->revealFailure()->isVisible());

  // From here the fake reports that nothing could show the folder, which brings up the failure
  // text.
  revealer->reveals = false;
  showMovies->click();
  EXPECT_TRUE(view->revealFailure()->isVisible());
  EXPECT_EQ(view->revealFailure()->text(), text(L10n::Library::settingsRevealFailed()));
  revealer->reveals = true;
  showMovies->click();
  EXPECT_FALSE(view->revealFailure()->isVisible()) << "gone once a file manager shows the folder";
}

TEST_F(LibrarySettingsFixture, recordingARefusedThenAnAcceptedCombination) {
  ShortcutRecorderView& recorder = *view->recorder();
  EXPECT_FALSE(recorder.sideButton()->isVisible()) << "the default needs no restore";
  EXPECT_EQ(recorder.field()->accessibleName(), text(L10n::Library::settingsSearchShortcut()));
  EXPECT_EQ(view->hint()->text(), text(L10n::Library::settingsSearchHint()));
  recorder.field()->click();
  main.runUntilIdle();
  ASSERT_NE(recorder.catcher(), nullptr);
  // While recording, the hint switches from the text about search to the one that states which
  // keys are allowed.
  EXPECT_EQ(view->hint()->text(), text(L10n::Capture::settingsShortcutHint(true)));
  EXPECT_EQ(recorder.field()->label().title, text(L10n::Capture::settingsShortcutTyping()));
  // This has to equal what the press below is turned into: Super becomes command and Ctrl becomes
  // control. With two modifiers it keeps the rule for usable keys, so the refusal comes from the
  // registrar holding it and not from the rule.
  const KeyCombination refused{3, KeyCombination::Modifiers::command | KeyCombination::Modifiers::control};
  registrar->heldBySystem.insert(refused);
  type(Qt::Key_F, Qt::MetaModifier | Qt::ControlModifier);
  EXPECT_TRUE(view->problem()->isVisible());
  EXPECT_TRUE(model->isRecording().get());
  // Typed into the same recording, which the refusal left open. Ctrl becomes control and Alt
  // becomes option in the stored combination.
  type(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_FALSE(model->isRecording().get());
  EXPECT_EQ(model->shortcut().get(),
            (KeyCombination{40, KeyCombination::Modifiers::control | KeyCombination::Modifiers::option}));
  EXPECT_FALSE(view->problem()->isVisible());
  EXPECT_EQ(recorder.field()->label().title, QStringLiteral("Ctrl+Alt+K"));
  EXPECT_TRUE(recorder.sideButton()->isVisible()) << "restore the default";
  // Lets the changed texts and buttons be laid out before the picture is taken.
  QApplication::processEvents();
  EXPECT_TRUE(testing::savePicture(*view, "library", "settings"));
}

// A layout whose keys type a combining mark, which in a line of glyphs would join the Shift glyph before
// it.
class CombiningMarkLabels final : public KeyLabelling {
 public:
  // Gives U+0301, the combining acute accent, for whatever key is asked about.
  std::optional<std::string> character(std::uint32_t) const override { return "\u0301"; }
};

TEST_F(LibrarySettingsFixture, aKeyThatTypesACombiningMarkLeavesTheShortcutsModifiersInWords) {
  // Takes its own model and registrar because the key labels are fixed when the model is made, and
  // the fixture's model already uses the plain ones.
  const auto marked =
      SearchShortcutModel::make(main, std::make_shared<FakeHotKeyRegistrar>(main),
                                std::make_shared<InMemoryCaptureSettings>(CaptureOptions{}),
                                std::make_shared<CombiningMarkLabels>(), [](std::optional<double>) {});
  marked->start();
  main.runUntilIdle();
  LibrarySettingsView pane(settings, marked, "/home/a");
  pane.resize(560, 620);
  pane.show();
  const ShortcutRecorderView& recorder = *pane.recorder();
  // The modifiers are written as words with a plus sign between the parts, so the mark follows a
  // plus and not a Shift glyph.
  EXPECT_EQ(recorder.field()->label().title.toStdString(), "Ctrl+Shift+\u0301");
  EXPECT_EQ(recorder.field()->accessibleDescription().toStdString(),
            L10n::Capture::settingsShortcutValue("Ctrl-Shift-\u0301").resolved());
  QApplication::processEvents();
  EXPECT_TRUE(testing::savePicture(pane, "library", "settings-combining-mark"));
  // TearDown() stops only the fixture's model, so this one is stopped here and the executor run to
  // let its task end.
  marked->stop();
  main.runUntilIdle();
}

TEST_F(LibrarySettingsFixture, leavingThePaneEndsARecording) {
  view->recorder()->field()->click();
  EXPECT_TRUE(model->isRecording().get());
  view->hide();
  // The end of the recording goes through the executor, so it has to run before the state is
  // checked.
  main.runUntilIdle();
  EXPECT_FALSE(model->isRecording().get());
}

}  // namespace
}  // namespace quorvel
