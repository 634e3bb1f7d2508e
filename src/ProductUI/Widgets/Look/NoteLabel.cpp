#include "ProductUI/Widgets/Look/NoteLabel.h"

#include "ProductUI/Widgets/Look/TextStyle.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"

namespace quorvel {

QLabel* makeNoteLabel(QWidget* parent, Palette::Token color, const QString& text) {
  // A token label, so that the note takes the new colour when the appearance changes.
  auto* label = new TokenLabel(color, TextStyle::callout, parent);
  label->setText(text);
  label->setWordWrap(true);
  return label;
}

}  // namespace quorvel
