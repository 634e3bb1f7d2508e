/*
 * Keeps one action in a function-local static, made on first use; capture() replaces it, and
 * open() runs it, or reports false while it is empty.
 */
#include "ProductUI/Widgets/Library/LibraryWindowOpener.h"

#include <utility>

namespace quorvel::LibraryWindowOpener {

namespace {
std::function<void()>& capturedOpener() {
  static std::function<void()> opener;
  return opener;
}
}  // namespace

void capture(std::function<void()> openMain) { capturedOpener() = std::move(openMain); }

bool canOpen() { return static_cast<bool>(capturedOpener()); }

bool open() {
  if (!capturedOpener()) return false;
  capturedOpener()();
  return true;
}

}  // namespace quorvel::LibraryWindowOpener
