#pragma once
// Records the pictures copied to it, or refuses them all.
#include <string>
#include <utility>
#include <vector>

#include "Markup/HandOut/MarkupPasteboardWriting.h"

namespace quorvel {

class FakeMarkupPasteboard final : public MarkupPasteboardWriting {
 public:
  bool copyPicture(const std::string& bytes, std::string_view typeIdentifier) override;

  // Bytes and type identifier, in order.
  std::vector<std::pair<std::string, std::string>> copies;
  bool takes = true;
};

}  // namespace quorvel
