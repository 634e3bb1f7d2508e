#pragma once
// Writes the clipboard for the interface's copy commands.
#include <vector>

#include "QuorvelCore/PasteboardItem.h"

namespace quorvel {

// Called on the main thread.
class PasteboardWriting {
 public:
  virtual ~PasteboardWriting() = default;

  // Replaces the clipboard's contents with the items; true when all of them were written. No items
  // only clear the clipboard, which counts as success.
  virtual bool write(const std::vector<PasteboardItem>& items) = 0;
};

}  // namespace quorvel
