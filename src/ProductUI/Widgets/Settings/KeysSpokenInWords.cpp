/*
 * Replaces a widget's accessible name with the spoken form of a text, leaving what it displays
 * alone.
 */
#include "ProductUI/Widgets/Settings/KeysSpokenInWords.h"

#include <QWidget>

#include "ProductUI/Models/Settings/ShellTexts.h"

namespace quorvel {

void setKeysSpokenInWords(QWidget& widget, const QString& shownText) {
  widget.setAccessibleName(QString::fromStdString(L10n::Shell::spoken(shownText.toStdString())));
}

}  // namespace quorvel
