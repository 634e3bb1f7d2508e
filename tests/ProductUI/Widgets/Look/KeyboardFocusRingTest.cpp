/*
 * Checks by pixel colour that a ring surrounds a button only while it holds focus that came from
 * the keyboard. The fixture places a text field and a button in a window, and the field takes the
 * first focus, so one Tab moves on to the button. The tests then grab the window and read single
 * pixels on both sides of the button's edge, or walk the accessibility tree.
 */
#include "ProductUI/Widgets/Look/KeyboardFocusRing.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFocusFrame>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <memory>

#include "LookPixels.h"
#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

using testing::sameColor;

class KeyboardFocusRingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Palette::follow(appearance);
    window.setAutoFillBackground(true);
    window.resize(200, 120);
    // Takes the focus a window hands out when it is first activated.
    auto* field = new QLineEdit(&window);
    field->setGeometry(150, 5, 40, 20);
    button = new StyledButton({"Capture", {}}, std::make_unique<CaptureSecondaryButtonStyle>(), &window);
    button->setGeometry(40, 40, 100, 34);
    window.show();
    window.activateWindow();
    // The window must be active before a test starts, since hasFocus() is false in an inactive
    // one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, testing::patienceMs));
  }

  // Takes a fresh picture on each call. Window coordinates serve as image coordinates, which holds
  // at a device pixel ratio of 1.
  QColor pixel(int x, int y) { return window.grab().toImage().pixelColor(x, y); }

  ManualAppearanceSource appearance;
  QWidget window;
  StyledButton* button = nullptr;
};

TEST_F(KeyboardFocusRingTest, ShowsOnlyWhileTheControlHoldsFocusFromTheKeyboard) {
  const QColor background = Palette::color(Palette::Token::window);
  const QColor fill = Palette::color(Palette::Token::fill);
  // The button's top is 40 and its height 34, so row 57 crosses its left edge well away from the
  // corners.
  const int middle = 40 + 17;
  EXPECT_TRUE(sameColor(pixel(38, middle), background)) << "no ring without focus";

  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_FALSE(button->hasFocus()) << "a click does not focus a custom button";
  EXPECT_TRUE(sameColor(pixel(38, middle), background));

  QTest::keyClick(&window, Qt::Key_Tab);
  ASSERT_TRUE(button->hasFocus());
  const QImage shown = window.grab().toImage();
  const QColor accent = Palette::selection();
  // The button begins at x = 40, so a ring 3 px wide outside it covers columns 37, 38 and 39.
  for (const int x : {37, 38, 39}) EXPECT_TRUE(sameColor(shown.pixelColor(x, middle), accent)) << x;
  EXPECT_TRUE(sameColor(shown.pixelColor(36, middle), background)) << "the outer edge stands 3 px outside";
  EXPECT_TRUE(sameColor(shown.pixelColor(40, middle), fill)) << "the inner edge lies on the frame";
  for (const int y : {37, 38, 39}) EXPECT_TRUE(sameColor(shown.pixelColor(90, y), accent)) << y;
  EXPECT_TRUE(sameColor(shown.pixelColor(90, 40), fill));

  // Qt hands a click to the widget childAt() finds under the pointer.
  EXPECT_EQ(window.childAt(QPoint(42, middle)), button) << "the ring lets the click through";
  EXPECT_EQ(window.childAt(QPoint(38, middle)), nullptr);

  button->clearFocus();
  EXPECT_TRUE(sameColor(pixel(38, middle), background));
}

TEST_F(KeyboardFocusRingTest, IsAbsentFromTheAccessibilityTree) {
  QTest::keyClick(&window, Qt::Key_Tab);
  ASSERT_TRUE(button->hasFocus());
  QAccessibleInterface* windowNode = QAccessible::queryAccessibleInterface(&window);
  ASSERT_NE(windowNode, nullptr);
  // The two children are the text field and the button. A ring exposed to assistive tools would
  // raise the count to 3.
  ASSERT_EQ(windowNode->childCount(), 2);
  for (int child = 0; child < windowNode->childCount(); ++child) {
    EXPECT_EQ(qobject_cast<QFocusFrame*>(windowNode->child(child)->object()), nullptr);
  }
}

}  // namespace
}  // namespace quorvel
