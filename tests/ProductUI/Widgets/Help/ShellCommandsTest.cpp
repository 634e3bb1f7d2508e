// The Help, Show Welcome Again and About commands, the About panel, the application's keys in every
// window of ours, and the Help menu's search finding and opening topics; pictures of the menu and the
// panel under help-window/.
#include "ProductUI/Widgets/Help/ShellCommands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <vector>

#include "ProductUI/Models/Help/HelpMenuSearcher.h"
#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Help/AboutPanel.h"
#include "ProductUI/Widgets/Help/HelpMenu.h"
#include "ProductUI/Widgets/Help/ShellWindow.h"
#include "ProductUI/Widgets/Panels/ApplicationKeys.h"
#include "ProductUI/Widgets/Texts/ShownText.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "Support/Eventually.h"
#include "Support/TestFolders.h"

namespace quorvel {
namespace {

// Checks commands, keys, the About panel and the Help menu by triggering actions and pressing
// keys, then reading what the callbacks recorded. ShellCommands makes the actions, ApplicationKeys
// carries its keys to the framed windows, and HelpMenu lists the same actions below its search
// field. A query typed there changes the menu's results at once, but choosing a result only queues
// the opening on the manual executor. The topic therefore arrives in opened after main has run,
// and not before.
const std::string commandsProduct = "Quorvel";

TEST(ShellCommands, TitledWithTheProductAndOnlyHelpHasAKey) {
  QObject owner;
  int helps = 0;
  // The welcome callback is left empty on purpose: a command without a callback is disabled, while
  // one whose callback does nothing, as About has here, stays enabled.
  ShellCommands commands(commandsProduct, {.showAbout = [] {}, .showHelp = [&helps] { ++helps; }, .showWelcome = {}},
                         &owner);
  EXPECT_EQ(commands.help()->text(), shown(L10n::Shell::helpTitle(commandsProduct)));
  EXPECT_EQ(commands.about()->text(), shown(L10n::Shell::aboutTitle(commandsProduct)));
  // The texts above are compared with the same functions that make them, so this checks separately
  // that the product's name really appears in the title.
  EXPECT_NE(commands.help()->text().indexOf("Quorvel"), -1);
  EXPECT_NE(commands.about()->text().indexOf("Quorvel"), -1);
  EXPECT_EQ(commands.welcome()->text(), shown(L10n::Shell::showWelcomeAgain()));
  EXPECT_EQ(commands.help()->shortcut(), QKeySequence(Qt::Key_F1));
  EXPECT_TRUE(commands.about()->shortcut().isEmpty());
  EXPECT_TRUE(commands.welcome()->shortcut().isEmpty());
  EXPECT_TRUE(commands.about()->isEnabled());
  EXPECT_FALSE(commands.welcome()->isEnabled());
  commands.help()->trigger();
  EXPECT_EQ(helps, 1);
}

// The keys reach the application from every framed window of ours, the help and welcome windows and the
// settings alike, but not from a frameless panel, which keeps its own. Ctrl+W asks a window to close as its
// close button does: the help window's owner is asked, a plain window closes.
TEST(ApplicationKeys, EveryWindowOfOursTakesTheApplicationsKeysAndCtrlWClosesIt) {
  int settings = 0;
  int quits = 0;
  int helps = 0;
  ApplicationKeys keys(commandsProduct, {.showSettings = [&settings] { ++settings; }, .quit = [&quits] { ++quits; }});
  QObject owner;
  ShellCommands commands(commandsProduct, {.showAbout = [] {}, .showHelp = [&helps] { ++helps; }, .showWelcome = {}},
                         &owner);
  // Shares the Help command with the application's keys, which is how F1 comes to work in windows
  // that know nothing of the commands.
  keys.share(commands.help());
  EXPECT_EQ(keys.settings()->text(), shown(L10n::Shell::settingsTitle()));
  EXPECT_EQ(keys.quit()->text(), shown(L10n::Shell::quitTitle(commandsProduct)));

  ShellWindow shell;
  int closeAsked = 0;
  shell.onCloseRequest = [&closeAsked] { ++closeAsked; };
  QWidget plain(nullptr, Qt::Window);
  // Closing the last visible window would otherwise let Qt quit the application in the middle of
  // the tests.
  plain.setAttribute(Qt::WA_QuitOnClose, false);
  QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  struct Case {
    const char* name;
    QWidget* window;
    // Whether the window should take the keys: each press then adds 1 to its counter, or else 0.
    bool ours;
  };
  for (const auto& [name, window, ours] :
       std::vector<Case>{{"shell", &shell, true}, {"plain", &plain, true}, {"panel", &panel, false}}) {
    SCOPED_TRACE(name);
    window->show();
    window->activateWindow();
    // Shortcuts work only in the active window, so the keys must not be sent before the window has
    // become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The counters run on through all three windows, so each case compares with their values from
    // before its own keys.
    const int settingsBefore = settings;
    const int helpsBefore = helps;
    const int quitsBefore = quits;
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_F1);
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(settings - settingsBefore, ours ? 1 : 0);
    EXPECT_EQ(helps - helpsBefore, ours ? 1 : 0);
    EXPECT_EQ(quits - quitsBefore, ours ? 1 : 0);
    // Hidden before the next turn so that it does not compete with the next window for activation.
    window->hide();
  }

  // The cast gives both entries one type, without which the list's type could not be deduced. The
  // frameless panel is left out, as it does not take these keys.
  for (QWidget* window : {static_cast<QWidget*>(&shell), &plain}) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
  }
  // The shell window passed the request to its owner once and stayed open, since the callback here
  // only counts.
  EXPECT_EQ(closeAsked, 1);
  EXPECT_TRUE(shell.isVisible()) << "its owner decides";
  EXPECT_FALSE(plain.isVisible());
}

TEST(AboutPanel, ShowsTheNameAndTheVersionWithTheBuildWhenThereIsOne) {
  struct Case {
    AppVersion version;
    QString shownVersion;
  };
  const std::vector<Case> cases{
      {{"1.5.0", "57"}, shown(L10n::Shell::settingsVersion({"1.5.0", "57"}))},
      {{"1.5.0", std::nullopt}, shown(L10n::Shell::settingsVersion({"1.5.0", std::nullopt}))},
  };
  for (const auto& [version, shownVersion] : cases) {
    AboutPanel panel(commandsProduct, version);
    EXPECT_EQ(panel.name()->text(), "Quorvel");
    EXPECT_EQ(panel.name()->textFormat(), Qt::PlainText);
    EXPECT_EQ(panel.version()->text(), shownVersion);
    EXPECT_EQ(panel.version()->textFormat(), Qt::PlainText);
  }
  // The cases above take their expected text from the same function as the panel. These two lines
  // show that the build number makes a difference to that text, so the cases are not comparing two
  // equal strings.
  EXPECT_NE(shown(L10n::Shell::settingsVersion({"1.5.0", "57"})).indexOf("57"), -1);
  EXPECT_EQ(shown(L10n::Shell::settingsVersion({"1.5.0", std::nullopt})).indexOf("57"), -1);
}

class HelpMenuTest : public ::testing::Test {
 protected:
  std::vector<QString> resultTitles() const {
    std::vector<QString> titles;
    for (const QAction* result : menu.results()) titles.push_back(result->text());
    return titles;
  }

  // The order of members matters here: the commands need their owner, and the menu needs the
  // executor and the commands. The menu's callback also writes into opened, so that has to exist
  // before it and outlive it.
  ManualExecutor main;
  std::vector<HelpTopic> opened;
  QObject owner;
  ShellCommands commands{commandsProduct, {.showAbout = [] {}, .showHelp = [] {}, .showWelcome = {}}, &owner};
  HelpMenu menu{"&Help",
                std::make_shared<HelpMenuSearcher>(main,
                                                   HelpSearch::index(HelpFacts{.productName = "Quorvel",
                                                                               .shortcuts = {},
                                                                               .folders = std::nullopt,
                                                                               .acknowledgements = {},
                                                                               .seriesHours = 24}),
                                                   [this](HelpTopic topic) { opened.push_back(topic); }),
                commands};
};

TEST_F(HelpMenuTest, TypingListsTopicsAndChoosingOneOpensIt) {
  const QList<QAction*> actions = menu.actions();
  ASSERT_FALSE(actions.isEmpty());
  EXPECT_EQ(actions.back(), commands.about());

  QTest::keyClicks(menu.searchField(), "microphone");
  const std::vector<QString> titles = resultTitles();
  // At least two results are needed for the next check to mean that the best topic comes first.
  ASSERT_GE(titles.size(), 2u);
  EXPECT_EQ(titles.front(), shown(L10n::Shell::topicMicrophone()));
  // The results sit between the field and the commands.
  EXPECT_EQ(menu.actions().indexOf(menu.results().front()), 1);
  EXPECT_EQ(menu.actions().back(), commands.about());

  menu.results().front()->trigger();
  // Triggering a result only queues the opening, so nothing has been opened until the executor
  // runs.
  EXPECT_TRUE(opened.empty());
  main.runUntilIdle();
  EXPECT_EQ(opened, std::vector<HelpTopic>{HelpTopic::microphone});

  // A query of blanks gives no results, just as one without a match does. The help window differs
  // here: it lists every topic for blanks.
  menu.searchField()->setText("   ");
  EXPECT_TRUE(menu.results().empty());
  menu.searchField()->setText("zzzqqq");
  EXPECT_TRUE(menu.results().empty());
}

// Opened again, the menu's last query is selected, so that typing replaces it; Down moves from the field
// onto the item below it, and Return chooses the best topic as a click would.
TEST_F(HelpMenuTest, TheKeyboardReplacesTheQueryMovesDownAndChooses) {
  QLineEdit& field = *menu.searchField();
  // Opens the menu and waits until the field has the keyboard, handling events at each try,
  // because the focus arrives only after the popup is up.
  const auto open = [&] {
    menu.popup(QPoint(20, 20));
    return testing::eventually([&] {
      QApplication::processEvents();
      return field.hasFocus();
    });
  };
  ASSERT_TRUE(open()) << "the field never took the keys";
  QTest::keyClicks(&field, "series");
  // Hiding the menu keeps the query in the field, ready to be selected at the next opening.
  menu.hide();
  ASSERT_TRUE(open());
  EXPECT_EQ(field.selectedText().toStdString(), "series");
  // Without the selection, typing would add to the old query and the field would read
  // "seriesmicrophone".
  QTest::keyClicks(&field, "microphone");
  EXPECT_EQ(field.text().toStdString(), "microphone");

  struct Case {
    QString query;
    const char* below;
  };
  for (const Case& item : {Case{"microphone", "the best topic"}, Case{"", "the Help command"}}) {
    field.setText(item.query);
    // With results, the item below the field is the best topic; with none, it is the Help command,
    // the first of the commands.
    QAction* expected = menu.results().empty() ? commands.help() : menu.results().front();
    QTest::keyClick(&field, Qt::Key_Down);
    EXPECT_EQ(menu.activeAction(), expected) << item.below;
    // The key goes to the menu this time, since Down has moved the keyboard from the field onto
    // the menu's items. The focus must be back in the field before the next case sets its query.
    QTest::keyClick(&menu, Qt::Key_Up);
    ASSERT_TRUE(field.hasFocus()) << "Up goes back to the field";
  }

  // The last case left the query empty, so there is no topic for Return to choose and the menu
  // stays open.
  QTest::keyClick(&field, Qt::Key_Return);
  EXPECT_TRUE(menu.isVisible()) << "Return without topics chooses nothing";
  field.setText("microphone");
  QTest::keyClick(&field, Qt::Key_Return);
  EXPECT_FALSE(menu.isVisible());
  main.runUntilIdle();
  // Exactly one topic: the earlier Return on an empty query has queued nothing that would show up
  // here.
  EXPECT_EQ(opened, std::vector<HelpTopic>{HelpTopic::microphone});
}

TEST_F(HelpMenuTest, PicturesOfTheMenuAndTheAboutPanel) {
  const QDir folder(QString(quorvel::testing::testBinaryFolder()) + "/help-window");
  // Creates the folder itself along with any parents; saving a picture would not create them.
  ASSERT_TRUE(folder.mkpath("."));
  menu.searchField()->setText("record");
  menu.popup(QPoint(20, 20));
  QApplication::processEvents();
  // Saving gives false when the file cannot be written, so a failed write fails the test.
  EXPECT_TRUE(menu.grab().toImage().save(folder.filePath("help-menu.png")));
  // An open popup holds the mouse and the keyboard, so it is put away before the panel is shown.
  menu.hide();
  AboutPanel panel(commandsProduct, {"1.5.0", "57"});
  panel.show();
  QApplication::processEvents();
  EXPECT_TRUE(panel.grab().toImage().save(folder.filePath("about.png")));
}

}  // namespace
}  // namespace quorvel
