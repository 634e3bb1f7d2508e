#include "CaptureBar/Keys/HotKeyError.h"

namespace quorvel {

std::string HotKeyError::reason() const {
  switch (kind) {
    case Kind::unavailable:
      return "This shortcut is not available. Another application may be using it.";
    case Kind::notUsable:
      return "A shortcut needs Control or Super and at least one more modifier key.";
    case Kind::heldBySystem:
      return "The desktop already uses this shortcut.";
  }
  return "This shortcut is not available.";
}

}  // namespace quorvel
