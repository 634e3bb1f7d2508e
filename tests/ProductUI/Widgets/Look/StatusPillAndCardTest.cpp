/*
 * Checks the status pill's dot, height and spoken name, and the card's padding and corners. The
 * pill is asked directly for its choices and sizes, while the card is drawn in a window of a
 * strong colour, so that single pixels tell window, content and outline apart.
 */
#include "ProductUI/Widgets/Look/Card.h"
#include "ProductUI/Widgets/Look/StatusPill.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>

#include "LookPixels.h"
#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"

namespace quorvel {
namespace {

using Style = StatusPill::Style;

TEST(StatusPill, ShowsItsDotOnlyForRecordingUnlessTold) {
  struct Case {
    Style style;
    // Empty leaves the choice to the style; a value overrides it either way, so recording can lose
    // its dot and neutral can gain one.
    std::optional<bool> showsDot;
    bool shown;
  };
  const Case cases[] = {
      {Style::recording, std::nullopt, true}, {Style::neutral, std::nullopt, false},
      {Style::error, std::nullopt, false},    {Style::recording, false, false},
      {Style::neutral, true, true},           {Style::success, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StatusPill("Recording", c.style, c.showsDot).showsDot(), c.shown) << static_cast<int>(c.style);
  }
  // For recording, the dot and the text take different tokens.
  EXPECT_EQ(StatusPill::dotColor(Style::recording), Palette::Token::recordingIndicator);
  EXPECT_EQ(StatusPill::foreground(Style::recording), Palette::Token::recording);
  EXPECT_EQ(StatusPill::dotColor(Style::warning), Palette::Token::warning);
}

TEST(StatusPill, StaysOneLineAtLeast20HighAndReadsAsItsTextAlone) {
  ManualAppearanceSource light;
  Palette::follow(light);
  // Long enough to need eliding, with tags that must come back as plain characters in the spoken
  // name.
  const QString text = "Reading the text of this screenshot takes a little while <b>longer</b>";
  StatusPill pill(text, Style::accent);
  EXPECT_GE(pill.sizeHint().height(), StatusPill::minimumHeight);
  EXPECT_LT(pill.minimumSizeHint().width(), pill.sizeHint().width()) << "a narrow pill elides its text";
  // Narrower than the text needs, so the name checked below has to be the full text and not the
  // elided one.
  pill.resize(90, pill.sizeHint().height());
  const QImage image = pill.grab().toImage();
  EXPECT_EQ(image.height(), pill.sizeHint().height());
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&pill);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->text(QAccessible::Name), text);
  EXPECT_EQ(node->childCount(), 0);
}

TEST(Card, PadsItsContentAndKeepsItsCornersWhateverTheContent) {
  ManualAppearanceSource light;
  Palette::follow(light);
  struct Case {
    QMargins insets;
    QPoint contentAt;
  };
  // The flush case is the hard one for corners and outline: the content then fills the card right
  // up to its edges.
  for (const Case& c : {Case{Card::standardInsets, {14, 12}}, Case{Card::flush, {0, 0}}}) {
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette backdrop = window.palette();
    // Blue shows wherever the card paints nothing, and red wherever the content reaches.
    backdrop.setColor(QPalette::Window, Qt::blue);
    window.setPalette(backdrop);
    window.resize(260, 100);
    auto* content = new QLabel("Speech files");
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    content->setAutoFillBackground(true);
    QPalette red = content->palette();
    red.setColor(QPalette::Window, Qt::red);
    content->setPalette(red);
    auto* card = new Card(c.insets, content, &window);
    card->setGeometry(10, 10, 240, 80);
    window.show();
    const QImage image = window.grab().toImage();
    EXPECT_EQ(content->geometry().topLeft(), c.contentAt);
    EXPECT_EQ(content->width(), 240 - c.insets.left() - c.insets.right());
    // The card covers x from 10 to 10 + 240 - 1 = 249 and y from 10 to 10 + 80 - 1 = 89, so these
    // two pixels are its opposite corners.
    EXPECT_TRUE(testing::sameColor(image.pixelColor(10, 10), Qt::blue)) << "outside the rounded corner";
    EXPECT_TRUE(testing::sameColor(image.pixelColor(249, 89), Qt::blue));
    // Halfway along the top edge, 10 + 240 / 2 = 130, far from the corners.
    EXPECT_TRUE(testing::sameColor(image.pixelColor(130, 10), Palette::color(Palette::Token::hairline)))
        << "the outline lies over the content";
  }
}

}  // namespace
}  // namespace quorvel
