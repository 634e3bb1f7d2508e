#pragma once
// A localized text resolved for a Qt widget.
#include <QString>

#include "ProductUI/Models/Texts/LocalizedText.h"

namespace quorvel {

inline QString shown(const LocalizedText& text) { return QString::fromStdString(text.resolved()); }

}  // namespace quorvel
