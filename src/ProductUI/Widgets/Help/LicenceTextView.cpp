#include "ProductUI/Widgets/Help/LicenceTextView.h"

#include <QResizeEvent>
#include <QTextDocument>
#include <QWheelEvent>

#include <cmath>

#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/TextStyle.h"

namespace quorvel {

LicenceTextView::LicenceTextView(const QString& text, QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(false);
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setFont(textFont(TextStyle::callout));
  document()->setDocumentMargin(0);
  QPalette colours = palette();
  colours.setColor(QPalette::Base, Qt::transparent);
  colours.setColor(QPalette::Text, Palette::color(Palette::Token::textPrimary));
  setPalette(colours);
  viewport()->setAutoFillBackground(false);
  setPlainText(text);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// The document is laid out at the view's width (its viewport's, without a frame or scroll bars) when the
// page asks how tall the view will be; the resize that follows finds it laid out.
int LicenceTextView::heightForWidth(int width) const {
  QTextDocument* text = document();
  if (text->textWidth() != width) text->setTextWidth(width);
  return static_cast<int>(std::ceil(text->size().height()));
}

void LicenceTextView::resizeEvent(QResizeEvent* event) {
  if (document()->textWidth() == event->size().width()) {
    QAbstractScrollArea::resizeEvent(event);
    return;
  }
  QTextEdit::resizeEvent(event);
}

QSize LicenceTextView::sizeHint() const { return {width(), heightForWidth(width())}; }

QSize LicenceTextView::minimumSizeHint() const { return {0, 0}; }

// Nothing to scroll inside: the page scrolls.
void LicenceTextView::wheelEvent(QWheelEvent* event) { event->ignore(); }

}  // namespace quorvel
