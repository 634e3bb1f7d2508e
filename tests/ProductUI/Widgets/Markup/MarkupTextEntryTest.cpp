/*
 * Checks the text field that opens over the canvas while a text mark is typed: its font, colour,
 * caret, length limit and ending keys, and that it lines up with the rendered result. Some tests
 * feed a hand-made typing state to a canvas of their own, which fixes scale and zoom exactly;
 * others click with the text tool in a shown pane, so that typing runs through the editor and back
 * into the field. The last test compares painted images of a text before and after it is
 * committed.
 */
#include "ProductUI/Widgets/Markup/MarkupTextEditView.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTextCursor>

#include <optional>
#include <vector>

#include "LookPixels.h"
#include "MarkupCanvasFixture.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

using testing::filledPicture;
using testing::markupAnnotation;
using testing::sameColor;

// There are 72 points to the inch, so at 96 dots per inch a font of 18 points measures 18 * 96 /
// 72 = 24 pixels.
double fontPixels(const QWidget& widget) { return widget.font().pointSizeF() * widget.logicalDpiY() / 72; }

// Sends the events straight to the canvas, wherever the real pointer is. The release lists no held
// buttons, as Qt reports the state after the button went up.
void clickCanvas(QWidget* canvas, QPointF position) {
  QMouseEvent press(QEvent::MouseButtonPress, position, canvas->mapToGlobal(position), Qt::LeftButton,
                    Qt::LeftButton, {});
  QApplication::sendEvent(canvas, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, position, canvas->mapToGlobal(position), Qt::LeftButton,
                      Qt::NoButton, {});
  QApplication::sendEvent(canvas, &release);
}

// The document is empty because the text exists only in the open edit. The 448 by 348 room is
// larger than the 400 by 300 picture, so the picture fits without shrinking.
MarkupCanvasState typingState(double pictureScale, MarkupZoom zoom, MarkupText text) {
  MarkupAnnotation typed = markupAnnotation({text});
  return {MarkupCanvasLayout({448, 348}, {0, 0, 400, 300}, pictureScale, zoom),
          MarkupDocument({400, 300}),
          MarkupTool::text,
          std::nullopt,
          {},
          std::nullopt,
          {},
          MarkupTextEdit{typed, text.text, true},
          "typing"};
}

// The smallest rectangle of the pixels where green leads red and blue by far.
QRect inkBounds(const QImage& image) {
  // Starts as a null rectangle, and uniting it with a pixel gives that pixel. If no pixel
  // qualifies it stays empty, which callers must check.
  QRect bounds;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (pixel.green() - std::max(pixel.red(), pixel.blue()) > 60) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

class MarkupTextEntryTest : public testing::MarkupCanvasFixture {
 protected:
  MarkupTextEntryTest() : MarkupCanvasFixture({1000, 800}, 1) {}

  // The text tool pressed on an empty place of the picture, in the pane on screen.
  MarkupTextEditView* startTyping(MarkupPoint picturePoint) {
    editor().choose(MarkupTool::text);
    // Goes through the canvas's own mapping, so the click hits the same picture point at any zoom.
    // The result is null if the click opened no field.
    clickCanvas(&canvas(), canvas().viewPoint(picturePoint));
    return canvas().textView();
  }
};

TEST_F(MarkupTextEntryTest, TheFontFollowsTheZoomButNeverGoesBelowOnePoint) {
  struct Case {
    MarkupZoom zoom;
    double pixels;
  };
  // At fit, 48 picture pixels at 2 pixels to the point give 24. At a zoom of 0.02 the size would
  // fall below 1, so it is held at 1.
  for (const Case& c : {Case{MarkupZoom::fit(), 24}, Case{MarkupZoom::scale(0.02), 1}}) {
    MarkupCanvasView alone(testing::markupMainExecutor(), sample.model);
    alone.present(MarkupOriginal::make(std::make_shared<const QImage>(filledPicture({400, 300}, Qt::white)),
                                       "/sample/drawn.png", 2),
                  MarkupRenderer(testing::markupLightInks()),
                  typingState(2, c.zoom, MarkupText{{40, 30}, "Size", MarkupColor::green, 48}));
    ASSERT_NE(alone.textView(), nullptr);
    EXPECT_NEAR(fontPixels(*alone.textView()), c.pixels, 0.01);
  }
}

TEST_F(MarkupTextEntryTest, GlyphsAndCaretAreInTheTextsColour) {
  MarkupCanvasView alone(testing::markupMainExecutor(), sample.model);
  alone.setRoom({448, 348});
  alone.present(MarkupOriginal::make(std::make_shared<const QImage>(filledPicture({400, 300}, Qt::white)),
                                     "/sample/drawn.png", 1),
                MarkupRenderer(testing::markupLightInks()),
                typingState(1, MarkupZoom::fit(), MarkupText{{40, 30}, "", MarkupColor::green, 40}));
  alone.show();
  alone.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&alone, testing::patienceMs));
  MarkupTextEditView* field = alone.textView();
  ASSERT_NE(field, nullptr);
  // The caret is drawn only in a field with focus, so the first colour check has to wait for it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, testing::patienceMs));
  const QColor green = Palette::color(Palette::Token::markupGreen);
  // Looks only inside the field's rectangle, with a tolerance of 12 on the colour. The text starts
  // out empty, so the first green found must come from the caret.
  const auto showsGreen = [&] {
    const QImage drawn = alone.grab().toImage();
    const QRect area = field->geometry();
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        if (sameColor(drawn.pixelColor(x, y), green, 12)) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(showsGreen()) << "caret";
  QTest::keyClicks(field, "Ok");
  EXPECT_TRUE(showsGreen()) << "glyphs";
}

TEST_F(MarkupTextEntryTest, TypingHandsOnTheWholePlainTextAndAnUnchangedTextKeepsTheCaret) {
  showPane({1048, 848});
  MarkupTextEditView* field = startTyping({300, 200});
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(QApplication::focusWidget(), field);
  // Text that looks like markup has to arrive literally; a field that read it as rich text would
  // hand on a lone x.
  QTest::keyClicks(field, "<b>x");
  ASSERT_TRUE(editor().textEdit().has_value());
  EXPECT_EQ(editor().textEdit()->text, "<b>x");
  EXPECT_EQ(field->toPlainText(), "<b>x");

  QTextCursor caret = field->textCursor();
  // The caret stands inside the text, after the first of four characters. Setting the text again
  // would move it, so finding it still at 1 shows that the zoom left the contents alone.
  caret.setPosition(1);
  field->setTextCursor(caret);
  sample.model->zoomToActualSize();
  sample.model->zoomIn();
  EXPECT_EQ(canvas().textView(), field);
  EXPECT_EQ(field->textCursor().position(), 1);
  // The zoom moves and enlarges the field with the picture.
  const MarkupText& typed = std::get<MarkupText>(editor().textEdit()->annotation.shape.value);
  EXPECT_EQ(QPointF(field->pos()), canvas().viewPoint(typed.origin));
  // From actual size, one step in gives a zoom of 1.5, and the font grows by the same factor.
  EXPECT_NEAR(fontPixels(*field), typed.size * 1.5, 0.01);
}

TEST_F(MarkupTextEntryTest, ATextBeyondTheLimitComesBackCutWithTheCaretAtItsEnd) {
  showPane({1048, 848});
  MarkupTextEditView* field = startTyping({300, 200});
  ASSERT_NE(field, nullptr);
  // One character over the limit of 2000. The editor cuts the text and the field takes the cut
  // version back, with its caret at the new end instead of jumping to the start.
  field->insertPlainText(QString(2001, 'a'));
  EXPECT_EQ(editor().textEdit()->text.size(), 2000u);
  EXPECT_EQ(field->toPlainText().size(), 2000);
  EXPECT_EQ(field->textCursor().position(), 2000);
}

TEST_F(MarkupTextEntryTest, EndingKeysCommitOrCancelAndGiveTheKeyboardBackToTheCanvas) {
  showPane({1048, 848});
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool commits;
  };
  const Case cases[] = {{Qt::Key_Return, {}, true},
                        {Qt::Key_Enter, Qt::KeypadModifier, true},
                        {Qt::Key_Tab, {}, true},
                        {Qt::Key_Backtab, Qt::ShiftModifier, true},
                        {Qt::Key_Escape, {}, false}};
  double y = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Moves the click 100 down each round, from 200 to 600, so it lands clear of the texts
    // committed earlier and still inside the 800 high picture.
    y += 100;
    const std::size_t before = editor().document().annotations.size();
    MarkupTextEditView* field = startTyping({100, y});
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, "Noted");
    QTest::keyClick(field, c.key, c.modifiers);
    // Escape is the one key here that drops the text, so it must leave the count as it was.
    EXPECT_EQ(editor().document().annotations.size(), before + (c.commits ? 1 : 0));
    EXPECT_FALSE(editor().textEdit().has_value());
    EXPECT_EQ(canvas().textView(), nullptr);
    // Without the focus back on the canvas, the next markup keys would have no place to go.
    EXPECT_EQ(QApplication::focusWidget(), &canvas());
    // Drops any selection left by the round, so the next one starts from the same state.
    editor().deselect();
  }
}

// The field and the renderer lay a text out alike, so committing it does not make it jump.
TEST_F(MarkupTextEntryTest, ACommittedTextStaysWhereItWasTyped) {
  const MarkupText text{{40, 30}, "Hello there", MarkupColor::green, 32};
  const QImage white = filledPicture({400, 300}, Qt::white);
  const QImage typing = paintState(white, typingState(1, MarkupZoom::fit(), text), {448, 348});
  MarkupCanvasState committed = typingState(1, MarkupZoom::fit(), text);
  // Turns the same state into a committed one: the edit is closed and the text moves into the
  // document, while layout, zoom and text stay equal.
  committed.textEdit.reset();
  committed.document.annotations.push_back(markupAnnotation({text}));
  const QImage drawn = paintState(white, committed, {448, 348});
  const QRect typed = inkBounds(typing);
  const QRect shown = inkBounds(drawn);
  ASSERT_FALSE(typed.isEmpty());
  ASSERT_FALSE(shown.isEmpty());
  // All four edges may differ by one pixel at most, so a change of size is caught as well as a
  // shift.
  EXPECT_LE(std::abs(typed.left() - shown.left()), 1);
  EXPECT_LE(std::abs(typed.top() - shown.top()), 1);
  EXPECT_LE(std::abs(typed.right() - shown.right()), 1);
  EXPECT_LE(std::abs(typed.bottom() - shown.bottom()), 1);
}

}  // namespace
}  // namespace quorvel
