#include "ProductUI/Widgets/Look/Hairline.h"

#include <QPalette>
#include <QWidget>

#include "ProductUI/Widgets/Look/PaletteColor.h"

namespace quorvel {

QWidget* makeHairline(QWidget* parent, Qt::Orientation orientation) {
  auto* line = new QWidget(parent);
  if (orientation == Qt::Horizontal) {
    line->setFixedHeight(1);
  } else {
    line->setFixedWidth(1);
  }
  line->setAutoFillBackground(true);
  QPalette palette = line->palette();
  palette.setColor(QPalette::Window, Palette::color(Palette::Token::hairline));
  line->setPalette(palette);
  line->setAccessibleName(QString());
  return line;
}

}  // namespace quorvel
