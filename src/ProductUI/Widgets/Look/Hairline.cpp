/*
 * Makes the line as a plain widget fixed to 1 in thickness and filled with its Window colour,
 * which takes the hairline token.
 */
#include "ProductUI/Widgets/Look/Hairline.h"

#include <QPalette>
#include <QWidget>

#include "ProductUI/Widgets/Look/AppearanceInForce.h"

namespace quorvel {

QWidget* makeHairline(QWidget* parent, Qt::Orientation orientation) {
  auto* line = new QWidget(parent);
  if (orientation == Qt::Horizontal) {
    line->setFixedHeight(1);
  } else {
    line->setFixedWidth(1);
  }
  // Without this a plain child widget would not paint its Window colour.
  line->setAutoFillBackground(true);
  Palette::setTokenColor(*line, QPalette::Window, Palette::Token::hairline);
  line->setAccessibleName(QString());
  return line;
}

}  // namespace quorvel
