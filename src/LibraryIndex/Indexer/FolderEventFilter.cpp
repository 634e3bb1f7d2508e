/*
 * Decides whether a changed path matters to the library: it must be one of the folders or lie
 * inside one, with no dot-named component below that folder.
 */
#include "LibraryIndex/Indexer/FolderEventFilter.h"

#include <cstddef>

namespace quorvel::FolderEventFilter {
namespace {

// `relative` begins with "/", so every component follows one; "//" holds no component.
bool hasHiddenComponent(std::string_view relative) {
  for (std::size_t slash = relative.find('/'); slash != std::string_view::npos; slash = relative.find('/', slash + 1)) {
    if (slash + 1 < relative.size() && relative[slash + 1] == '.') return true;
  }
  return false;
}

}  // namespace

bool concernsLibrary(std::string_view path, std::span<const std::string> folders) {
  for (std::string_view root : folders) {
    if (root.ends_with('/')) root.remove_suffix(1);
    if (!path.starts_with(root)) continue;
    const std::string_view rest = path.substr(root.size());
    if (rest.empty() || rest == "/") return true;
    // Rejects mere name prefixes: for "/a/Pics", the path "/a/Pics2/x" leaves "2/x".
    if (rest.front() != '/') continue;
    // Only the part below the folder is tested, so a folder "/a/.lib" still accepts "/a/.lib/x".
    return !hasHiddenComponent(rest);
  }
  return false;
}

}  // namespace quorvel::FolderEventFilter
