#include "ProductUI/Widgets/Markup/MarkupTextEditView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

#include "ProductUI/Models/Markup/MarkupTexts.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

MarkupTextEditView::MarkupTextEditView(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(false);
  setUndoRedoEnabled(true);
  setFrameShape(QFrame::NoFrame);
  setLineWrapMode(QTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setContentsMargins(0, 0, 0, 0);
  setViewportMargins(0, 0, 0, 0);
  document()->setDocumentMargin(0);
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
  setMinimumSize(smallestSide, smallestSide);
  // Qt draws its caret as the inverse of what lies beneath; this one is drawn in the ink instead.
  setCursorWidth(0);
  setAccessibleName(shown(L10n::Markup::textField()));
  setGeometry(0, 0, 40, 20);
}

void MarkupTextEditView::fitToText() {
  const QSizeF text = document()->size();
  const int caret = caretWidth + 1;
  const auto side = [](double length, int extra) {
    return std::max(smallestSide, int(std::min(std::ceil(length), double(QWIDGETSIZE_MAX - extra))) + extra);
  };
  resize(side(text.width(), caret), side(text.height(), 0));
}

void MarkupTextEditView::setInk(const QColor& ink) {
  if (ink == ink_) return;
  ink_ = ink;
  QPalette colours = palette();
  colours.setColor(QPalette::Text, ink);
  colours.setColor(QPalette::Base, Qt::transparent);
  setPalette(colours);
  viewport()->update();
}

void MarkupTextEditView::paintEvent(QPaintEvent* event) {
  QTextEdit::paintEvent(event);
  if (!hasFocus()) return;
  QPainter painter(viewport());
  const QRect caret = cursorRect();
  painter.fillRect(QRect(caret.left(), caret.top(), caretWidth, caret.height()), ink_);
}

namespace {

enum class TextEnding { none, commit, cancel };

TextEnding textEnding(const QKeyEvent& key) {
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return TextEnding::commit;
    case Qt::Key_Escape:
      return TextEnding::cancel;
    default:
      return TextEnding::none;
  }
}

}  // namespace

// A shortcut of the window on one of these keys must not take it from the field.
bool MarkupTextEditView::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && textEnding(*static_cast<QKeyEvent*>(event)) != TextEnding::none) {
    event->accept();
    return true;
  }
  return QTextEdit::event(event);
}

// The ending keys never reach the field, with or without a callback.
void MarkupTextEditView::keyPressEvent(QKeyEvent* event) {
  const TextEnding ending = textEnding(*event);
  if (ending == TextEnding::none) {
    QTextEdit::keyPressEvent(event);
    return;
  }
  event->accept();
  // A copy: the callback may end the edit, which takes this field away.
  const std::function<void()> callback = ending == TextEnding::commit ? onCommit : onCancel;
  if (callback) callback();
}

}  // namespace quorvel
