/*
 * Shows plain text that can be selected and copied. A QTextDocument holds the text and lays it
 * out, and a QTextCursor on it holds the selection; mouse and key handlers move that cursor and
 * ask for a repaint, and paintEvent draws both together. The view doesn't scroll: each new width
 * lays the text out again and fixes the view's height to fit, which leaves scrolling to a
 * container.
 */
#include "ProductUI/Widgets/Help/LicenceTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/TextStyle.h"

namespace quorvel {

LicenceTextView::LicenceTextView(const QString& text, QWidget* parent) : QWidget(parent), selection_(&document_) {
  document_.setUndoRedoEnabled(false);
  document_.setDocumentMargin(0);
  document_.setDefaultFont(textFont(TextStyle::callout));
  // No width yet: the text is laid out once the view has one.
  document_.setPlainText(text);
  setFocusPolicy(Qt::ClickFocus);
  setCursor(Qt::IBeamCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// setFixedHeight sets the minimum height as well, so this is the height of the last layout. The
// width of 0 asks for nothing.
QSize LicenceTextView::sizeHint() const { return {0, minimumHeight()}; }

QSize LicenceTextView::minimumSizeHint() const { return {0, minimumHeight()}; }

QString LicenceTextView::selectedText() const {
  // The document marks its line breaks as paragraph separators.
  return selection_.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

void LicenceTextView::selectAll() {
  selection_.select(QTextCursor::Document);
  update();
}

void LicenceTextView::copy() const {
  // With nothing selected the clipboard keeps what it has.
  if (selection_.hasSelection()) QGuiApplication::clipboard()->setText(selectedText());
}

void LicenceTextView::resizeEvent(QResizeEvent* event) {
  const int width = event->size().width();
  // Fixing the height brings another resize event; its width is unchanged, so this test ends the
  // round there. The height is rounded up, 340.2 to 341, so that the last line isn't cut.
  if (document_.textWidth() != width) {
    document_.setTextWidth(width);
    setFixedHeight(static_cast<int>(std::ceil(document_.size().height())));
  }
  QWidget::resizeEvent(event);
}

void LicenceTextView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  QAbstractTextDocumentLayout::PaintContext context;
  context.clip = QRectF(event->rect());
  context.palette.setColor(QPalette::Text, Palette::color(Palette::Token::textPrimary));
  if (selection_.hasSelection()) {
    QAbstractTextDocumentLayout::Selection selected;
    selected.cursor = selection_;
    selected.format.setBackground(palette().brush(QPalette::Highlight));
    selected.format.setForeground(palette().brush(QPalette::HighlightedText));
    context.selections.append(selected);
  }
  painter.setClipRect(event->rect());
  document_.documentLayout()->draw(&painter, context);
}

int LicenceTextView::positionAt(const QPointF& point) const {
  const int position = document_.documentLayout()->hitTest(point, Qt::FuzzyHit);
  // hitTest answers -1 when it finds no position, and the cursor needs one inside the document.
  return position < 0 ? 0 : position;
}

void LicenceTextView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // With Shift the anchor stays: after a click at position 10, a Shift-click at 25 selects 10 to
  // 25. Without it both ends move and the old selection is gone.
  const QTextCursor::MoveMode mode =
      event->modifiers().testFlag(Qt::ShiftModifier) ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
  selection_.setPosition(positionAt(event->position()), mode);
  update();
}

void LicenceTextView::mouseMoveEvent(QMouseEvent* event) {
  if (!event->buttons().testFlag(Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
  selection_.setPosition(positionAt(event->position()), QTextCursor::KeepAnchor);
  update();
}

void LicenceTextView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
  // Both ends move to the click first, since the word is looked up at the cursor's position.
  selection_.setPosition(positionAt(event->position()));
  selection_.select(QTextCursor::WordUnderCursor);
  update();
}

void LicenceTextView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    copy();
  } else if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
  } else {
    // The base class ignores the key, which passes it on to the parent widget.
    QWidget::keyPressEvent(event);
  }
}

// As in a text field, a selection that lost the keyboard no longer shows.
void LicenceTextView::focusOutEvent(QFocusEvent* event) {
  selection_.clearSelection();
  update();
  QWidget::focusOutEvent(event);
}

}  // namespace quorvel
