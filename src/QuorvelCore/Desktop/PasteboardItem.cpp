/*
 * Hashes the three kinds of clipboard item from the same fields their equality compares, so equal
 * items get equal hashes.
 */
#include "QuorvelCore/Desktop/PasteboardItem.h"

#include <string_view>

#include "QuorvelCore/HashCombine.h"

std::size_t std::hash<quorvel::PasteboardImage>::operator()(const quorvel::PasteboardImage& image) const noexcept {
  // The view reads the bytes in place, without copying a possibly large picture into a string
  // first.
  std::size_t seed = std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(image.bytes.data()), image.bytes.size()));
  quorvel::hashCombine(seed, std::hash<std::string>{}(image.typeIdentifier));
  return seed;
}

std::size_t std::hash<quorvel::PasteboardFile>::operator()(const quorvel::PasteboardFile& file) const noexcept {
  return std::filesystem::hash_value(file.file);
}

std::size_t std::hash<quorvel::PasteboardText>::operator()(const quorvel::PasteboardText& text) const noexcept {
  return std::hash<std::string>{}(text.text);
}
