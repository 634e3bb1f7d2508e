/*
 * Judges names and paths as text alone, without asking the disk, so a link or a missing file goes
 * unnoticed here.
 */
#include "Library/LibraryPathRules.h"

namespace quorvel::LibraryPathRules {

bool isPlainFileName(std::string_view name) {
  return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

bool isRelativeLibraryPath(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find('/', start);
    const std::string_view component = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
    // "a//b" fails on its empty middle component, "/a" on the empty first one and "a/" on the
    // empty last one.
    if (component.empty() || component == "." || component == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

}  // namespace quorvel::LibraryPathRules
