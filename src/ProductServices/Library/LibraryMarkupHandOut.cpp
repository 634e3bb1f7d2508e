/*
 * Builds the list of files one item at a time, awaiting the hand-off for each screenshot and
 * moving the path of anything else straight across. The coroutine holds the hand-off by its own
 * shared pointer, so it does not depend on this object while suspended.
 */
#include "ProductServices/Library/LibraryMarkupHandOut.h"

#include <utility>

namespace quorvel {
namespace {

Task<std::optional<std::vector<std::filesystem::path>>> handedOutFiles(std::shared_ptr<MarkupShotHandOff> handOff,
                                                                       std::vector<LibraryItem> items) {
  std::vector<std::filesystem::path> files;
  files.reserve(items.size());
  for (LibraryItem& item : items) {
    if (item.kind != LibraryItemKind::screenshot) {
      files.push_back(std::move(item.fileURL));
      continue;
    }
    Task<std::optional<std::filesystem::path>> making = handOff->dragFile(std::move(item.fileURL));
    std::optional<std::filesystem::path> file = co_await std::move(making);
    if (!file) {
      // The list also holds library files passed through as they are; discard() gets them all and
      // leaves those in place.
      for (const std::filesystem::path& made : files) handOff->discard(made);
      co_return std::nullopt;
    }
    files.push_back(std::move(*file));
  }
  co_return files;
}

}  // namespace

Task<std::optional<std::vector<std::filesystem::path>>> LibraryMarkupHandOut::files(std::vector<LibraryItem> items) {
  return handedOutFiles(handOff_, std::move(items));
}

void LibraryMarkupHandOut::discard(const std::vector<std::filesystem::path>& files) {
  for (const std::filesystem::path& file : files) handOff_->discard(file);
}

}  // namespace quorvel
