// A note keeps its colour token, not the colour it was made with: after a switch of appearance its
// next paint is in the new appearance's colour, as every other view's.
#include "ProductUI/Widgets/Look/NoteLabel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"

namespace quorvel {
namespace {

TEST(NoteLabel, PaintsInTheColourOfTheAppearanceInForce) {
  ManualAppearanceSource source;
  Palette::follow(source);
  QWidget form;
  QLabel* note = makeNoteLabel(&form, Palette::Token::textSecondary, "A hint");
  const QColor light = Palette::color(Palette::Token::textSecondary, Palette::Appearance::light);
  const QColor dark = Palette::color(Palette::Token::textSecondary, Palette::Appearance::dark);
  ASSERT_NE(light, dark);
  EXPECT_EQ(note->palette().color(QPalette::WindowText), light) << "before its first paint";

  source.set(DesktopAppearance{true, false, false});
  note->grab();
  EXPECT_EQ(note->palette().color(QPalette::WindowText), dark);
  source.set(DesktopAppearance{});
  note->grab();
  EXPECT_EQ(note->palette().color(QPalette::WindowText), light);
}

}  // namespace
}  // namespace quorvel
