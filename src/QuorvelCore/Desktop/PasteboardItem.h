#pragma once
// One thing put on the clipboard: a picture's encoded bytes with their type, a file, or plain text.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace quorvel {

struct PasteboardImage {
  std::vector<std::uint8_t> bytes;
  // The uniform type identifier of the bytes, for example "public.png".
  std::string typeIdentifier;
  bool operator==(const PasteboardImage&) const = default;
};

struct PasteboardFile {
  std::filesystem::path file;
  bool operator==(const PasteboardFile&) const = default;
};

struct PasteboardText {
  std::string text;
  bool operator==(const PasteboardText&) const = default;
};

using PasteboardItem = std::variant<PasteboardImage, PasteboardFile, PasteboardText>;

}  // namespace quorvel

template <>
struct std::hash<quorvel::PasteboardImage> {
  std::size_t operator()(const quorvel::PasteboardImage& image) const noexcept;
};
template <>
struct std::hash<quorvel::PasteboardFile> {
  std::size_t operator()(const quorvel::PasteboardFile& file) const noexcept;
};
template <>
struct std::hash<quorvel::PasteboardText> {
  std::size_t operator()(const quorvel::PasteboardText& text) const noexcept;
};
