// The views the settings, help and welcome windows share to show keys: the caps of a shortcut, a named
// row with its caps or a warning, and numbered steps; pictures under shortcut-views/.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "LookPixels.h"
#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/TextStyle.h"
#include "ProductUI/Widgets/Settings/KeyCapsView.h"
#include "ProductUI/Widgets/Settings/NumberedStepsView.h"
#include "ProductUI/Widgets/Settings/ShortcutRowView.h"
#include "ProductUI/Widgets/Texts/ShownText.h"
#include "Support/WidgetPicture.h"

namespace quorvel::testing {
namespace {

using Modifier = ShortcutKeys::Modifier;

// The modifiers go in as Shift, Control and the caps must come out as Ctrl, Shift, S, so the order
// of the caps doesn't depend on the order the caller lists them in.
TEST(KeyCapsView, DrawsACapPerKeyInARowReadAsOneText) {
  KeyCapsView view(ShortcutKeys({Modifier::shift, Modifier::control}, "S"));
  EXPECT_EQ(view.capTexts(), QStringList({"Ctrl", "Shift", "S"}));
  // An assertion rather than an expectation, because the loop and the checks after it index three
  // rectangles and would read past the end if there were fewer.
  ASSERT_EQ(view.capRects().size(), 3u);
  for (std::size_t index = 0; index < 3; ++index) {
    const QRect cap = view.capRects()[index];
    EXPECT_GE(cap.width(), KeyCapsView::minimumCapSide);
    EXPECT_GE(cap.height(), KeyCapsView::minimumCapSide);
    EXPECT_GE(cap.width(), view.fontMetrics().horizontalAdvance(view.capTexts()[static_cast<int>(index)]) +
                               2 * KeyCapsView::capPadding)
        << "the text fits with its padding";
    if (index > 0) {
      // QRect::right() is the last pixel inside the rectangle, hence the + 1: a cap at left 0 that
      // is 20 wide has right 19, so the next one starts at 20 plus the spacing.
      EXPECT_EQ(cap.left(), view.capRects()[index - 1].right() + 1 + KeyCapsView::capSpacing);
    }
  }
  EXPECT_EQ(view.capRects()[2].width(), KeyCapsView::minimumCapSide) << "a one-letter cap is square";
  // The hint ends exactly at the last cap's edge, with no spacing after it and no margin round the
  // row.
  EXPECT_EQ(view.sizeHint(), QSize(view.capRects()[2].right() + 1, view.capRects()[2].height()));

  // To assistive technology the row is one static text without children, so the keys are read
  // together and not cap by cap. The expected text is built with the modifiers in the opposite
  // order to the view's, and the literal below pins the actual words.
  QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&view);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->role(), QAccessible::StaticText);
  EXPECT_EQ(element->text(QAccessible::Name), QString::fromStdString(L10n::Shell::spoken(ShortcutKeys(
                                                  {Modifier::control, Modifier::shift}, "S"))));
  EXPECT_EQ(element->text(QAccessible::Name), "Ctrl-Shift-S");
  EXPECT_EQ(element->childCount(), 0);

  KeyCapsView bare(ShortcutKeys({}, "F5"));
  EXPECT_EQ(bare.capTexts(), QStringList({"F5"}));
  EXPECT_EQ(bare.accessibleName(), "F5");
}

TEST(ShortcutRowView, ShowsTheCapsOrTheWarningWhenNotRegistered) {
  ShortcutRowView registered(L10n::Shell::shortcutCapture(), ShortcutKeys({Modifier::control}, "5"));
  EXPECT_EQ(registered.name()->text(), shown(L10n::Shell::shortcutCapture()));
  ASSERT_NE(registered.keyCaps(), nullptr);
  EXPECT_EQ(registered.keyCaps()->capTexts(), QStringList({"Ctrl", "5"}));
  EXPECT_EQ(registered.notRegistered(), nullptr);

  // No keys means the shortcut is not registered. A row has either caps or a warning, and the
  // accessor for the other one returns null, so callers must check before using it.
  ShortcutRowView absent(L10n::Shell::shortcutSearch(), std::nullopt);
  EXPECT_EQ(absent.keyCaps(), nullptr);
  ASSERT_NE(absent.notRegistered(), nullptr);
  EXPECT_EQ(absent.notRegistered()->text(), shown(L10n::Shell::shortcutNotRegistered()));
  // findChildren searches the whole tree below the row, so this also catches a caps view that was
  // created but is not handed out by keyCaps().
  for (QWidget* child : absent.findChildren<QWidget*>()) EXPECT_EQ(dynamic_cast<KeyCapsView*>(child), nullptr);

  // Both rows in a column as wide as a page: the caps and the warning keep to the trailing edge.
  QWidget page;
  // The layout makes both rows children of the page, which deletes them when it goes out of scope;
  // that is why they are created with new and never deleted here.
  auto* column = new QVBoxLayout(&page);
  column->setSpacing(6);
  auto* first = new ShortcutRowView(L10n::Shell::shortcutCapture(), ShortcutKeys({Modifier::control}, "5"));
  auto* second = new ShortcutRowView(L10n::Shell::shortcutSearch(), std::nullopt);
  column->addWidget(first);
  column->addWidget(second);
  page.resize(420, page.sizeHint().height());
  page.show();
  // The geometry checked below is only meaningful once the page has been shown and its layout has
  // run.
  QApplication::processEvents();
  EXPECT_EQ(first->width(), second->width()) << "rows take the full width";
  // The last pixel column of a row is width - 1, so subtracting 12 more leaves 12 free pixels at
  // the trailing edge: in a row 400 wide the caps end at 387 and columns 388 to 399 stay empty.
  EXPECT_EQ(first->keyCaps()->geometry().right(), first->width() - 1 - 12);
  EXPECT_EQ(second->notRegistered()->geometry().right(), second->width() - 1 - 12);
  EXPECT_TRUE(savePicture(page, "shortcut-views", "rows"));
}

TEST(NumberedStepsView, NumbersItsLinesFromOneInTheFontItIsGiven) {
  // An empty list is valid input: it gives no line labels and takes up no room in a layout.
  NumberedStepsView none({});
  EXPECT_TRUE(none.lines().empty());
  EXPECT_EQ(none.sizeHint(), QSize(0, 0)) << "no steps draw nothing";

  QWidget window;
  // The font is set on the parent only, before the steps are built, so the size compared at the
  // end can reach the lines only by inheritance.
  window.setFont(textFont(TextStyle::callout));
  auto* steps = new NumberedStepsView({L10n::Shell::handoverStep1(), L10n::Shell::handoverStep4Here("⌃⇧Print")},
                                      &window);
  ASSERT_EQ(steps->lines().size(), 2u);
  EXPECT_EQ(steps->lines()[0]->text(), shown(L10n::Shell::step(1, L10n::Shell::handoverStep1().resolved())));
  const QString second = shown(L10n::Shell::step(2, L10n::Shell::handoverStep4Here("⌃⇧Print").resolved()));
  EXPECT_EQ(steps->lines()[1]->text(), second);
  // The visible line keeps the symbols ⌃⇧ while the accessible name spells them out. This check
  // uses the same spoken() conversion as its expectation, so the next one looks for the literal
  // words.
  EXPECT_EQ(steps->lines()[1]->accessibleName(), QString::fromStdString(L10n::Shell::spoken(second.toStdString())));
  EXPECT_TRUE(steps->lines()[1]->accessibleName().contains("Ctrl-Shift-Print"));
  EXPECT_EQ(steps->lines()[0]->font().pixelSize(), textFont(TextStyle::callout).pixelSize()) << "inherited";
}

// Whether any pixel of the picture is drawn in the colour, as the cores of a text's strokes are.
bool drawsIn(const QImage& picture, const QColor& color) {
  // Stops at the first match. A picture without pixels gives false, so a check that a colour is
  // absent means something only beside one that finds another colour in the same picture.
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (sameColor(picture.pixelColor(x, y), color, 8)) return true;
    }
  }
  return false;
}

TEST(NumberedStepsView, FollowsTheAppearanceOnceBuilt) {
  ManualAppearanceSource appearance;
  Palette::follow(appearance);
  NumberedStepsView steps({L10n::Shell::handoverStep1()});
  // The view is never shown and sits in no layout, so it has to be given its size by hand before
  // grab() can render the whole text.
  steps.resize(steps.sizeHint());
  const QColor light = Palette::color(Palette::Token::textPrimary);
  EXPECT_TRUE(drawsIn(steps.grab().toImage(), light));

  // The view already exists when the appearance changes, so a colour fixed at construction would
  // still show up as the light one in the next picture.
  appearance.set(DesktopAppearance{.dark = true});
  const QColor dark = Palette::color(Palette::Token::textPrimary);
  // If both appearances had the same text colour, the two picture checks below would contradict
  // each other.
  ASSERT_NE(dark, light);
  const QImage picture = steps.grab().toImage();
  EXPECT_TRUE(drawsIn(picture, dark));
  EXPECT_FALSE(drawsIn(picture, light));
  // The palette is reached through static calls and so is shared with whatever runs later in this
  // process; the default appearance is put back for it.
  appearance.set(DesktopAppearance{});
}

}  // namespace
}  // namespace quorvel::testing
