#pragma once
// Writes the clipboard. Called on the main thread.
#include <vector>

#include "QuorvelCore/Desktop/PasteboardItem.h"

namespace quorvel {

class PasteboardWriting {
 public:
  virtual ~PasteboardWriting() = default;

  // Replaces the clipboard's contents with the items; true when all were written. No items only
  // clears it, and answers true.
  virtual bool write(const std::vector<PasteboardItem>& items) = 0;
};

}  // namespace quorvel
