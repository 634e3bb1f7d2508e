/*
 * Answers with the mark's symbol name only when hasSymbol() finds a drawing under it.
 */
#include "ProductUI/Presentation/RecordingMenuBarMark.h"

#include "ProductUI/Widgets/Look/SymbolIcon.h"

namespace quorvel::RecordingMenuBarMark {

std::optional<QString> image() {
  if (!hasSymbol(assetName)) return std::nullopt;
  return assetName;
}

}  // namespace quorvel::RecordingMenuBarMark
