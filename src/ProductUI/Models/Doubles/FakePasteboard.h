#pragma once
// The clipboard in memory: a write answers whether it accepts, and when it does it keeps the items and
// counts the write. Main thread only, like the clipboard.
#include <cstdint>
#include <vector>

#include "QuorvelCore/Desktop/PasteboardWriting.h"

namespace quorvel {

class FakePasteboard final : public PasteboardWriting {
 public:
  explicit FakePasteboard(bool accepts = true) : accepts_(accepts) {}

  bool write(const std::vector<PasteboardItem>& items) override {
    if (accepts_) {
      items_ = items;
      ++writeCount_;
    }
    return accepts_;
  }

  // What the last accepted write left.
  const std::vector<PasteboardItem>& items() const { return items_; }
  std::int64_t writeCount() const { return writeCount_; }

 private:
  bool accepts_;
  std::vector<PasteboardItem> items_;
  std::int64_t writeCount_ = 0;
};

}  // namespace quorvel
