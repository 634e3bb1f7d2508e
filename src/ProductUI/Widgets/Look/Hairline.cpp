#include "ProductUI/Widgets/Look/Hairline.h"

#include <QPalette>
#include <QWidget>

#include "ProductUI/Widgets/Look/PaletteColor.h"

namespace quorvel {

QWidget* makeHairline(QWidget* parent) {
  auto* line = new QWidget(parent);
  line->setFixedHeight(1);
  line->setAutoFillBackground(true);
  QPalette palette = line->palette();
  palette.setColor(QPalette::Window, Palette::color(Palette::Token::hairline));
  line->setPalette(palette);
  line->setAccessibleName(QString());
  return line;
}

}  // namespace quorvel
