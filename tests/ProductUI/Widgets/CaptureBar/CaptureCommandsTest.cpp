// The capture menu: its items by what the application has, Go to Last Screenshot enabled only while the
// preview is up, Stop Series enabled exactly while a series runs, each item's one call, and a picture of
// the menu (capture-menu/menu.png).
#include "ProductUI/Widgets/CaptureBar/CaptureCommands.h"

#include <gtest/gtest.h>

#include <QAction>

#include "ProductUI/Models/Doubles/FakeSeriesControls.h"
#include "ProductUI/Models/Doubles/SeriesSample.h"
#include "ProductUI/Models/Series/SeriesMenuModel.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Texts/ShownText.h"
#include "Support/WidgetPicture.h"

namespace quorvel {
namespace {

// Writes a separator as a dash, so one list comparison covers the items, their order and their
// grouping.
QStringList itemTexts(const QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
  return texts;
}

TEST(CaptureCommandsTest, itemsFollowWhatTheApplicationHas) {
  const QString showBar = shown(L10n::Capture::showBar());
  const QString goToPreview = shown(L10n::Capture::goToPreview());
  const QString stopSeries = shown(L10n::Capture::stopSeries());
  const auto previewShown = [] { return true; };
  // A null callback or series model leaves its item out. With neither, only the bar item remains,
  // and no separator is added.
  EXPECT_EQ(itemTexts(CaptureCommands(
                nullptr, [] {}, nullptr, nullptr)),
            QStringList{showBar});
  EXPECT_EQ(itemTexts(CaptureCommands(
                nullptr, [] {}, [] {}, previewShown)),
            (QStringList{showBar, goToPreview}));
  // The separator comes with the stop item, so it appears only when a series model is given.
  const CaptureCommands full(
      std::make_shared<SeriesMenuModel>(), [] {}, [] {}, previewShown);
  EXPECT_EQ(itemTexts(full), (QStringList{showBar, goToPreview, QStringLiteral("-"), stopSeries}));
  EXPECT_EQ(full.title(), shown(L10n::Capture::menuTitle()));
  for (const QAction* action : full.actions()) EXPECT_TRUE(action->shortcut().isEmpty());
}

TEST(CaptureCommandsTest, eachItemMakesItsOneCall) {
  int bars = 0;
  int previews = 0;
  // The preview counts as shown from the start. That matters because a disabled action ignores
  // trigger, and this menu is never opened.
  CaptureCommands menu(
      nullptr, [&] { ++bars; }, [&] { ++previews; }, [] { return true; });
  menu.actions()[0]->trigger();
  menu.actions()[0]->trigger();
  menu.actions()[1]->trigger();
  EXPECT_EQ(bars, 2);
  EXPECT_EQ(previews, 1);
}

TEST(CaptureCommandsTest, stopSeriesIsEnabledWhileASeriesRuns) {
  auto controls = std::make_shared<FakeSeriesControls>();
  auto series = std::make_shared<SeriesMenuModel>();
  CaptureCommands menu(
      series, [] {}, [] {}, [] { return false; });
  EXPECT_FALSE(menu.stopSeries()->isEnabled()) << "no series followed";
  // Following idle controls is not enough to enable the item; only the running state set next does
  // that.
  series->follow(controls);
  EXPECT_FALSE(menu.stopSeries()->isEnabled());
  controls->setState({SeriesState::Running{SeriesSample::progress(2)}});
  // The menu has not been opened yet, so the item must react to the series state itself.
  EXPECT_TRUE(menu.stopSeries()->isEnabled());
  menu.show();
  EXPECT_TRUE(testing::savePicture(menu, "capture-menu", "menu"));
  menu.hide();
  menu.stopSeries()->trigger();
  EXPECT_EQ(controls->stops(), 1);
  // One stop turns the item off before the series reports that it is idle, so a second choice
  // cannot ask again.
  EXPECT_FALSE(menu.stopSeries()->isEnabled()) << "finishing";
  controls->setState({SeriesState::Idle{}});
  menu.stopSeries()->trigger();
  EXPECT_EQ(controls->stops(), 1) << "an item chosen as the series ended does nothing";
}

// Go to Last Screenshot brings the preview forward, so it is enabled only while a preview is up: asked
// each time the menu opens.
TEST(CaptureCommandsTest, goToPreviewIsEnabledOnlyWhileThePreviewIsUp) {
  // Captured by reference, so the test can change the answer between openings of the same menu.
  bool previewUp = false;
  int previews = 0;
  CaptureCommands menu(
      nullptr, [] {}, [&] { ++previews; }, [&] { return previewUp; });
  ASSERT_NE(menu.goToPreview(), nullptr);
  EXPECT_FALSE(menu.goToPreview()->isEnabled()) << "no screenshot since launch";
  menu.goToPreview()->trigger();
  EXPECT_EQ(previews, 0);
  // Up and then down, so the item must switch on and off again. Unlike exec, popup returns at
  // once, and the item can be read while the menu is open.
  for (const bool up : {true, false}) {
    previewUp = up;
    menu.popup(QPoint(0, 0));
    EXPECT_EQ(menu.goToPreview()->isEnabled(), up);
    menu.hide();
  }
  previewUp = true;
  // The last opening left the item disabled, and changing the flag alone does not enable it: the
  // menu has to open again before the trigger counts.
  menu.popup(QPoint(0, 0));
  menu.goToPreview()->trigger();
  EXPECT_EQ(previews, 1);
  menu.hide();
}

}  // namespace
}  // namespace quorvel
