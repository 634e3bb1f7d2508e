/*
 * Splits a name into stem and extension, then shortens only the stem to make room for the number.
 */
#include "Library/NumberedName.h"

#include "Library/FilenameSanitizer.h"

#include <algorithm>
#include <optional>

namespace quorvel {
namespace {

struct FileNameParts {
  std::string_view stem;
  std::optional<std::string_view> extension;
};

// Both parts are views into `name`, which must outlive them.
FileNameParts split(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return {name, std::nullopt};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

}  // namespace

std::string numberedName(std::string_view name, int number, int maxUTF8Bytes) {
  const FileNameParts parts = split(name);
  const std::string suffix = " (" + std::to_string(number) + ")";
  const std::string tail = parts.extension ? "." + std::string(*parts.extension) : std::string();
  // For "Clip.mov" and number 2, " (2)" and ".mov" take 4 bytes each, which leaves 247 of 255 for
  // the stem.
  const int budget = std::max(maxUTF8Bytes - static_cast<int>(suffix.size() + tail.size()), 1);
  std::string head = FilenameSanitizer::truncated(parts.stem, budget);
  while (!head.empty() && head.back() == ' ') head.pop_back();
  return head + suffix + tail;
}

}  // namespace quorvel
