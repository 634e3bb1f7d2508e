#pragma once
// The icon-only buttons of the detail views' bars: the symbol shows, the title names the button for
// screen readers and as its tool tip.
#include <QString>

#include "ProductUI/Models/Texts/LocalizedText.h"

class QToolButton;
class QWidget;

namespace quorvel {

QToolButton* makeDetailIconButton(const QString& symbol, const LocalizedText& title, QWidget* parent);

}  // namespace quorvel
