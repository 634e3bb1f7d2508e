/*
 * Appends each picture to `copies` while `takes` is true; a refused one leaves no record.
 */
#include "Markup/Doubles/FakeMarkupPasteboard.h"

namespace quorvel {

bool FakeMarkupPasteboard::copyPicture(const std::string& bytes, std::string_view typeIdentifier) {
  if (!takes) return false;
  copies.emplace_back(bytes, std::string(typeIdentifier));
  return true;
}

}  // namespace quorvel
