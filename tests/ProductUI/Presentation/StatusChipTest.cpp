/*
 * Shows a StatusChip with looks made by SeriesStatusItem and checks its place on the primary
 * screen, its texts and its click callback. A count too wide for the chip is shortened in the
 * title alone, while the tool tip and the accessible name keep the full text.
 */
#include "ProductUI/Presentation/StatusChip.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "ProductUI/Models/Doubles/SeriesSample.h"
#include "ProductUI/Presentation/SeriesStatusItem.h"

namespace quorvel {
namespace {

TEST(StatusChipTest, StandsAtTheTopRightAndCutsAWideCountShortButNotItsToolTip) {
  int clicks = 0;
  StatusChip chip([&] { ++clicks; });
  const StatusItemLook look = SeriesStatusItem::look(SeriesIndicator{123456789012345, true}, std::nullopt);
  chip.update(look);
  ASSERT_TRUE(chip.isVisible());
  // U+2026 is the ellipsis that marks a shortened title.
  EXPECT_TRUE(chip.shownTitle().endsWith(QChar(0x2026))) << chip.shownTitle().toStdString();
  // The tool tip holds the texts HTML-escaped, whereas the accessible name below is the plain
  // label.
  EXPECT_TRUE(chip.toolTip().contains(look.label.toHtmlEscaped()));
  EXPECT_TRUE(chip.toolTip().contains(look.help.toHtmlEscaped()));
  EXPECT_EQ(chip.accessibleName(), look.label);
  // Without an image name the look uses this symbol; the next test passes a name and gets that
  // name back.
  EXPECT_EQ(look.symbol, "square.stack.3d.down.right");

  const QRect usable = QGuiApplication::primaryScreen()->availableGeometry();
  // QRect::right() is the last pixel inside the rectangle on both sides, so the difference is
  // exactly the margin.
  EXPECT_EQ(chip.geometry().right(), usable.right() - StatusChip::margin);
  EXPECT_EQ(chip.geometry().top(), usable.top() + StatusChip::margin);

  QTest::mouseClick(&chip, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

TEST(StatusChipTest, AShortCountIsShownWhole) {
  StatusChip chip(nullptr);
  chip.update(SeriesStatusItem::look(SeriesIndicator{12, true}, QStringLiteral("MenuBarRecording")));
  EXPECT_EQ(chip.shownTitle(), "12");
  EXPECT_EQ(chip.look().symbol, "MenuBarRecording");
}

}  // namespace
}  // namespace quorvel
