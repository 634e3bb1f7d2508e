#pragma once
// What the interface puts on the clipboard: picture bytes with their type, a file, or a text.
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace quorvel {

struct PasteboardImage {
  std::vector<std::uint8_t> bytes;
  // The picture's type, as "public.png" names it.
  std::string typeIdentifier;
  bool operator==(const PasteboardImage&) const = default;
};

struct PasteboardFile {
  std::filesystem::path url;
  bool operator==(const PasteboardFile&) const = default;
};

struct PasteboardText {
  std::string text;
  bool operator==(const PasteboardText&) const = default;
};

using PasteboardItem = std::variant<PasteboardImage, PasteboardFile, PasteboardText>;

// Called on the main thread.
class PasteboardWriting {
 public:
  virtual ~PasteboardWriting() = default;

  // Replaces the clipboard's contents with the items; true when all of them were written. No items
  // only clear the clipboard, which counts as success.
  virtual bool write(const std::vector<PasteboardItem>& items) = 0;
};

}  // namespace quorvel
