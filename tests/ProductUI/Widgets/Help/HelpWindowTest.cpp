// The help window as a person uses it, offscreen: its first and later shows, opening on a topic, Escape,
// the close button, Ctrl+F, the no-topic page, its least size, licence texts as plain selectable text;
// pictures of it in light and dark under help-window/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "LookPixels.h"
#include "ProductUI/Models/Help/HelpContent.h"
#include "ProductUI/Models/Help/HelpModel.h"
#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Help/HelpTopicButtonView.h"
#include "ProductUI/Widgets/Help/HelpView.h"
#include "ProductUI/Widgets/Help/HelpWindowController.h"
#include "ProductUI/Widgets/Help/LicenceTextView.h"
#include "ProductUI/Widgets/Help/ShellWindow.h"
#include "ProductUI/Widgets/Library/LibrarySearchFieldView.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Settings/NumberedStepsView.h"
#include "ProductUI/Widgets/Settings/ShortcutRowView.h"
#include "ProductUI/Widgets/Texts/ShownText.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "Support/AppearancePictures.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

using List = std::vector<Acknowledgement>;
using Modifier = ShortcutKeys::Modifier;

// Works a real help window through its controller: a test shows it, sends keys, mouse and close
// events, and reads the widgets and the model back. The fixture's windowing callbacks count how
// often the window is brought forward or hidden, and its shortcuts callback counts reads, which
// tells a fresh beginning from a repeated show. The controller has no window until its first show,
// so a test must show it before touching the view. The packages arrive through a task on the
// manual executor and appear only after that has run. The last two tests also switch the desktop's
// appearance.
const std::string helpProduct = "Quorvel";

// The one name fills both the id and the name. The text is kept exactly as given, with its blank
// lines, so a test can see what the view trims.
Acknowledgement licencedPackage(std::string name, std::string text) {
  return {.id = name,
          .name = name,
          .kind = Acknowledgement::Kind::library,
          .version = "3.2.1",
          .licence = "MIT",
          .source = "",
          .appliesTo = {},
          .text = std::move(text)};
}

// The model and the controller are held by shared pointers so that make can replace both in the
// middle of a test. The counters are not reset when that happens.
class HelpWindowTest : public ::testing::Test {
 protected:
  HelpWindowTest() { make(); }

  // A model and a controller whose window is made at its first show.
  void make() {
    CaptureWindowing windowing = CaptureWindowing::offscreen({}, false);
    // Showing and activating are separate steps here: this one only shows and counts, and makeKey
    // below gives the window the keyboard.
    windowing.orderFront = [this](QWidget& window) {
      ++frontings;
      window.show();
    };
    windowing.makeKey = [](QWidget& window) { window.activateWindow(); };
    windowing.orderOut = [this](const std::vector<QWidget*>& windows) {
      for (QWidget* window : windows) {
        // Counts windows rather than calls, so hiding two windows in one call would add 2.
        ++orderedOut;
        window->hide();
      }
    };
    // The callbacks read the fixture's members when they are called, so a test that changes the
    // shortcuts or the packages sees the change at the model's next read.
    model = HelpModel::make(
        main, helpProduct,
        [this] {
          ++reads;
          return shortcuts;
        },
        [] { return ShellFolders{"~/Pictures/Quorvel", "~/Videos/Quorvel/Videos"}; },
        [this]() -> Task<List> { co_return packages; }, 24);
    controller = HelpWindowController::make(model, windowing);
  }

  // Shows the window, lets the packages arrive and the layout settle.
  void showAndSettle() {
    // The order matters: the show starts the loading of packages, the executor finishes it, and
    // the last round of events lays out the rows that came of it. Focus and keys need an active
    // window, hence the wait.
    controller->show();
    main.runUntilIdle();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window(), testing::patienceMs));
    QApplication::processEvents();
  }

  // Sends the key where the desktop would, to the focused widget or else to the window itself. A
  // widget that does not accept it passes it up to its parents, which is how a key pressed on a
  // topic row can reach the window.
  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = controller->window()->focusWidget() ? controller->window()->focusWidget() : controller->window();
    QKeyEvent down(QEvent::KeyPress, key, modifiers, QString());
    // Each press is stamped one later than the last, so two presses of the same key remain two
    // separate events.
    down.setTimestamp(++timestamp);
    QApplication::sendEvent(target, &down);
    QApplication::processEvents();
  }

  std::vector<QString> listedTitles() const {
    std::vector<QString> titles;
    for (const HelpTopicButtonView* row : controller->view()->topicRows()) titles.push_back(row->text());
    return titles;
  }

  // The page's widgets of a class without a meta-object of its own.
  template <class View>
  int countOf() const {
    int count = 0;
    for (QWidget* widget : controller->view()->pageColumn()->findChildren<QWidget*>()) {
      // findChildren tells types apart by meta-object, so asking it for such a class would also
      // match other widgets of its base class. The cast checks the real type, at any depth below
      // the column.
      count += dynamic_cast<View*>(widget) != nullptr ? 1 : 0;
    }
    return count;
  }

  // The first label found in the column is taken as the title, so a page must have at least one
  // label when this is called.
  QString pageTitle() const { return controller->view()->pageColumn()->findChild<QLabel*>()->text(); }

  ManualExecutor main;
  ShellShortcuts shortcuts = ShellShortcuts::defaults();
  // The blank lines and spaces around the text, the markup and the address are each there for the
  // licence test, which expects trimming, literal tags and no opened link.
  List packages{licencedPackage("SQLiteCpp", "\n\n  Permission <b>x</b> is granted; see https://example.org/licence.\n\n")};
  int reads = 0;
  int frontings = 0;
  int orderedOut = 0;
  quint64 timestamp = 0;
  std::shared_ptr<HelpModel> model;
  std::shared_ptr<HelpWindowController> controller;
};

TEST_F(HelpWindowTest, FirstShowMakesACentredTitledWindowAndBeginsOnce) {
  EXPECT_EQ(controller->window(), nullptr);
  showAndSettle();
  ShellWindow* window = controller->window();
  EXPECT_EQ(window->size(), HelpView::initialSize);
  EXPECT_EQ(window->windowTitle(), shown(L10n::Shell::helpTitle(helpProduct)));
  EXPECT_NE(window->windowTitle().indexOf("Quorvel"), -1);
  const QPoint offCentre = window->frameGeometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
  // Within the frame's few pixels: the offscreen screen is no wider than the window.
  EXPECT_LE(std::abs(offCentre.x()), 4);
  EXPECT_LE(std::abs(offCentre.y()), 4);
  EXPECT_EQ(reads, 1);
  EXPECT_TRUE(controller->isShown());
  EXPECT_EQ(listedTitles().size(), allHelpTopics.size());
  EXPECT_EQ(pageTitle(), shown(L10n::Shell::topicShots()));

  // Showing a window that is already up brings it forward again, hence 2 frontings, but does not
  // begin again: the shortcuts have still been read once.
  controller->show();
  main.runUntilIdle();
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(frontings, 2);
  EXPECT_EQ(controller->window(), window);
}

TEST_F(HelpWindowTest, OpeningATopicClearsTheSearchAndStartsItsPageAtTheTop) {
  showAndSettle();
  QTest::keyClicks(controller->view()->searchField(), "licen");
  EXPECT_EQ(model->query().get(), "licen");
  EXPECT_LT(listedTitles().size(), allHelpTopics.size());
  // Moves the page off its top, so that the zero checked below has to come from opening the topic.
  controller->view()->page()->verticalScrollBar()->setValue(40);

  // The window is still up, so this show changes the topic and clears the search without a new
  // read.
  controller->show(HelpTopic::shortcuts);
  QApplication::processEvents();
  EXPECT_EQ(controller->view()->searchField()->text(), "");
  EXPECT_EQ(listedTitles().size(), allHelpTopics.size());
  EXPECT_EQ(pageTitle(), shown(L10n::Shell::topicShortcuts()));
  EXPECT_EQ(controller->view()->page()->verticalScrollBar()->value(), 0);
  // The person's own shortcuts, and the hand-over's steps.
  EXPECT_EQ(countOf<ShortcutRowView>(), 2);
  EXPECT_EQ(countOf<NumberedStepsView>(), 1);
  EXPECT_EQ(reads, 1);
}

TEST_F(HelpWindowTest, EscapeClearsTheSearchThenHidesAndTheCloseButtonHidesTheSameWindow) {
  showAndSettle();
  ShellWindow* window = controller->window();
  QTest::keyClicks(controller->view()->searchField(), "zz");
  // With "zz" in the field, the first Escape is used up by clearing the search. Only the next one,
  // on an empty search, hides the window.
  press(Qt::Key_Escape);
  EXPECT_EQ(model->query().get(), "");
  EXPECT_TRUE(window->isVisible());
  press(Qt::Key_Escape);
  EXPECT_FALSE(controller->isShown());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(orderedOut, 1);

  controller->show();
  // A show after a hide begins again, unlike a show of a visible window, so the count of reads
  // goes from 1 to 2.
  EXPECT_EQ(reads, 2);
  const QRect frame = window->geometry();
  QCloseEvent byDesktop;
  // The event goes to the native window behind the widget, where a desktop's close button would
  // send it. It must end in the same orderOut as Escape, which brings the count to 2.
  QApplication::sendEvent(window->windowHandle(), &byDesktop);
  EXPECT_FALSE(controller->isShown());
  EXPECT_EQ(orderedOut, 2);
  controller->show();
  EXPECT_EQ(controller->window(), window);
  // The window comes back where it was rather than being placed anew.
  EXPECT_EQ(window->geometry(), frame);
  EXPECT_EQ(reads, 3);
}

TEST_F(HelpWindowTest, CtrlFPutsTheKeyboardInTheSearchFieldWithItsTextSelectedEveryTime) {
  showAndSettle();
  LibrarySearchFieldView* field = controller->view()->searchField();
  // The second pass shows that the key works again after the focus has left the field, not just
  // the first time.
  for (int time = 0; time < 2; ++time) {
    SCOPED_TRACE(time);
    field->setText("privacy");
    QApplication::processEvents();
    // The focus has to be outside the field for the key to have something to do. The query must
    // leave at least one topic, or there would be no last row.
    controller->view()->topicRows().back()->setFocus();
    ASSERT_FALSE(field->hasFocus());
    // Clears any selection left in the field, so the one checked below comes from Ctrl+F.
    field->deselect();
    press(Qt::Key_F, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->selectedText(), "privacy");
  }
  // Again from inside the field, the caret after its text.
  field->deselect();
  press(Qt::Key_F, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(field->selectedText(), "privacy");
  // The arrows move among the topics the search leaves while the field keeps the keyboard.
  field->setText("");
  press(Qt::Key_Down);
  // The key went to the field, which has the focus, and yet the model's selection moved.
  EXPECT_EQ(model->selection().get(), HelpTopic::series);
}

TEST_F(HelpWindowTest, AQueryThatMatchesNothingNamesItTrimmed) {
  showAndSettle();
  // The spaces and the tab around the query are dropped and the accented letter is kept, so the
  // page names exactly the four characters between them.
  model->setQuery("  zzq\u00e9 \t");
  EXPECT_TRUE(controller->view()->topicRows().empty());
  const auto labels = controller->view()->pageColumn()->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 2);
  EXPECT_EQ(labels[0]->text(), shown(L10n::Shell::helpNoTopic("zzq\u00e9")));
  // The label repeats what a person typed, so it must show it as plain text and not read tags in
  // it as markup.
  EXPECT_EQ(labels[0]->textFormat(), Qt::PlainText);
  EXPECT_EQ(labels[1]->text(), shown(L10n::Shell::helpNoTopicHint()));
  // A query of blanks alone is empty once trimmed, so it lists every topic instead of finding
  // none.
  model->setQuery("   ");
  EXPECT_EQ(listedTitles().size(), allHelpTopics.size());
}

TEST_F(HelpWindowTest, TheSidebarAndTheTextKeepTheirWidthsAtAnySize) {
  showAndSettle();
  ShellWindow* window = controller->window();
  EXPECT_EQ(window->minimumSize(), HelpView::minimumSize);
  // Asks for less than the least size, so the window has to stop at its minimum.
  window->resize(400, 300);
  QApplication::processEvents();
  EXPECT_GE(window->width(), HelpView::minimumSize.width());
  EXPECT_EQ(controller->view()->sidebar()->width(), HelpView::sidebarWidth);
  EXPECT_GT(controller->view()->pageColumn()->width(), 250);
  window->resize(1300, 700);
  QApplication::processEvents();
  EXPECT_EQ(controller->view()->sidebar()->width(), HelpView::sidebarWidth);
  // Extra width is left empty on the right: the text column keeps its full width and its 28 pixels
  // from the left edge, neither stretched nor centred.
  EXPECT_EQ(controller->view()->pageColumn()->width(), HelpView::pageColumnWidth);
  EXPECT_EQ(controller->view()->pageColumn()->x(), 28);
}

TEST_F(HelpWindowTest, ALicenceShowsItsTextLiterallySelectableAndOpeningNothing) {
  showAndSettle();
  controller->show(HelpTopic::acknowledgements);
  QApplication::processEvents();
  // One package with a text gives one licence view, which the loop below can then pick out without
  // doubt.
  ASSERT_EQ(countOf<LicenceTextView>(), 1);
  LicenceTextView* licence = nullptr;
  for (QWidget* widget : controller->view()->pageColumn()->findChildren<QWidget*>()) {
    if (auto* found = dynamic_cast<LicenceTextView*>(widget)) licence = found;
  }
  // The fixture's text without its outer blank lines and spaces; the tags stay as letters.
  const QString text = "Permission <b>x</b> is granted; see https://example.org/licence.";
  EXPECT_EQ(licence->toPlainText(), text);
  // The document's height may be a fraction, and rounding up keeps its last line whole: 33.2 would
  // need 34 pixels.
  EXPECT_EQ(licence->height(), static_cast<int>(std::ceil(licence->document().size().height())));
  // Lines must wrap at the widget's own width, or the height above would be measured for another
  // layout.
  EXPECT_EQ(licence->document().textWidth(), licence->width());

  // Dragging across the text selects it; Ctrl+A and Ctrl+C copy all of it; a click on the address
  // opens nothing and leaves the window in front.
  const QPoint start = licence->document().documentLayout()->blockBoundingRect(licence->document().begin())
                           .topLeft().toPoint() + QPoint(1, 4);
  // The drag starts just inside the first line and runs 60 pixels to the right on the same line,
  // so the selection must be a beginning of the text.
  QTest::mousePress(licence, Qt::LeftButton, Qt::NoModifier, start);
  QTest::mouseMove(licence, start + QPoint(60, 0));
  QTest::mouseRelease(licence, Qt::LeftButton, Qt::NoModifier, start + QPoint(60, 0));
  EXPECT_FALSE(licence->selectedText().isEmpty());
  EXPECT_TRUE(text.startsWith(licence->selectedText()));
  licence->setFocus();
  // Starts from the partial selection left by the drag, so a full copy on the clipboard proves
  // that Ctrl+A widened it.
  press(Qt::Key_A, Qt::ControlModifier);
  press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
  EXPECT_TRUE(controller->isShown());
  // The package's line names it with its version and licence.
  EXPECT_NE(controller->view()->pageColumn()->findChildren<QLabel*>().size(), 0);
  bool named = false;
  for (const QLabel* label : controller->view()->pageColumn()->findChildren<QLabel*>()) {
    // The expected line is built from the same package, and one label that equals it exactly is
    // enough.
    named = named || label->text() == shown(HelpContent::line(packages.front()));
  }
  EXPECT_TRUE(named);
}

// A switch reaches the window while it shows and while it is hidden, from light to dark and back.
TEST_F(HelpWindowTest, TheWholeWindowTakesTheAppearanceTheDesktopSwitchesTo) {
  ManualAppearanceSource source;
  Palette::follow(source);
  const auto expectDrawnInTheAppearanceInForce = [this] {
    // A new page shows on the next turn.
    for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
    // Asks for the window colour of the appearance now in force, so the same check serves both
    // looks.
    const QColor background = Palette::color(Palette::Token::window, Palette::currentAppearance());
    EXPECT_TRUE(testing::drawnIn(controller->window()->grab().toImage(), background))
        << (Palette::inForce().dark ? "in dark" : "in light");
  };
  // In the first round the window is made light, turns dark while it shows, and turns light again
  // while hidden. The second round goes the other way.
  for (const bool madeDark : {false, true}) {
    SCOPED_TRACE(madeDark ? "made dark" : "made light");
    source.set(DesktopAppearance{.dark = madeDark});
    // A new model and window, so the window is really made in the starting look and not merely
    // switched to it.
    make();
    showAndSettle();
    controller->show(HelpTopic::shortcuts);
    expectDrawnInTheAppearanceInForce();

    source.set(DesktopAppearance{.dark = !madeDark});
    expectDrawnInTheAppearanceInForce();

    // The search is empty here, so one Escape is enough to hide the window.
    press(Qt::Key_Escape);
    ASSERT_FALSE(controller->isShown());
    // The switch comes while nothing is on screen; the next show must still draw in the new look,
    // on a page not opened before in this window.
    source.set(DesktopAppearance{.dark = madeDark});
    controller->show(HelpTopic::acknowledgements);
    main.runUntilIdle();
    expectDrawnInTheAppearanceInForce();
  }
  // The second round ends dark. This puts the default appearance back while the source is still in
  // scope.
  source.set(DesktopAppearance{});
}

TEST_F(HelpWindowTest, PicturesInLightAndDark) {
  ManualAppearanceSource source;
  Palette::follow(source);
  testing::AppearancePictures pictures{source, "help-window"};
  const auto save = [&pictures](QWidget& widget, const std::string& name) {
    // A new page shows on the next turn, and its licence texts take their heights once they have widths.
    for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
    pictures.save(widget, name);
  };
  pictures.forEach([&] {
    // A window of its own per look, made in it.
    shortcuts = ShellShortcuts::defaults();
    model = HelpModel::make(
        main, helpProduct, [this] { return shortcuts; },
        [] { return ShellFolders{"~/Pictures/Quorvel", "~/Videos/Quorvel/Videos"}; },
        [this]() -> Task<List> { co_return packages; }, 24);
    // This windowing has none of the fixture's callbacks, so the counters stay untouched and the
    // window is shown by hand after the controller's own show.
    controller = HelpWindowController::make(model, CaptureWindowing::offscreen({}, false));
    controller->show();
    controller->window()->show();
    main.runUntilIdle();
    save(*controller->window(), "first-topic");
    controller->show(HelpTopic::shortcuts);
    save(*controller->window(), "shortcuts-why");
    shortcuts.capture = ShortcutKeys({Modifier::control, Modifier::shift}, "Print");
    // A repeated show of an open help window reads nothing new. Closing the model first makes the
    // next show read the changed shortcut, so the picture shows the page with it.
    model->close();
    controller->show(HelpTopic::shortcuts);
    save(*controller->window(), "shortcuts-done");
    controller->show(HelpTopic::acknowledgements);
    save(*controller->window(), "acknowledgements");
    model->setQuery("microphone");
    save(*controller->window(), "narrowed");
    model->setQuery("  zzzq ");
    save(*controller->window(), "no-topic");
  });
}

}  // namespace
}  // namespace quorvel
