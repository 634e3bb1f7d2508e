/*
 * Draws the rounded band in the outer widget and lays a frameless, read-only text edit over it.
 * The edit handles scrolling and selection, while the outer widget fixes the height and paints the
 * background.
 */
#include "ProductUI/Widgets/Settings/LicenceTextBox.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/TextStyle.h"

namespace quorvel {

LicenceTextBox::LicenceTextBox(const QString& text, const QString& accessibleName, QWidget* parent)
    : QWidget(parent) {
  setFixedHeight(boxHeight);
  auto* layout = new QVBoxLayout(this);
  // The scroll bar keeps clear of the rounded corners.
  layout->setContentsMargins(0, 2, 2, 2);
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  text_->setFrameShape(QFrame::NoFrame);
  // An opaque viewport would cover the band painted beneath it.
  text_->viewport()->setAutoFillBackground(false);
  text_->setFont(textFont(TextStyle::callout));
  Palette::setTokenColor(*text_, QPalette::Text, Palette::Token::textPrimary);
  // The layout already adds 2 at the top, so the margin is 10 - 2 = 8 and the text starts 10 below
  // the box's edge.
  text_->document()->setDocumentMargin(padding - 2);
  text_->setPlainText(text);
  text_->setAccessibleName(accessibleName);
  layout->addWidget(text_);
}

void LicenceTextBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(continuousRoundedRect(QRectF(rect()), cornerRadius), Palette::color(Palette::Token::fill));
}

}  // namespace quorvel
