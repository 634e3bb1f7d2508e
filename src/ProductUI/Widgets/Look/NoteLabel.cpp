#include "ProductUI/Widgets/Look/NoteLabel.h"

#include <QLabel>

#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/TextStyle.h"

namespace quorvel {

QLabel* makeNoteLabel(QWidget* parent, Palette::Token color, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setFont(textFont(TextStyle::callout));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Palette::color(color));
  label->setPalette(palette);
  return label;
}

}  // namespace quorvel
