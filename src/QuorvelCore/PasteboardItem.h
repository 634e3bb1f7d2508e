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

}  // namespace quorvel
