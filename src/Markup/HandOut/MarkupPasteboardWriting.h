#pragma once
// Puts a flattened picture on the clipboard. Main thread only.
#include <string>
#include <string_view>

namespace quorvel {

class MarkupPasteboardWriting {
 public:
  virtual ~MarkupPasteboardWriting() = default;

  // True when the clipboard took the bytes.
  virtual bool copyPicture(const std::string& bytes, std::string_view typeIdentifier) = 0;
};

}  // namespace quorvel
