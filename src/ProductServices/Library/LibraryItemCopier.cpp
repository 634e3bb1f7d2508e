/*
 * Sorts a copy request into three routes. A single screenshot goes to the screenshot copier
 * without the existence check made here. Other selections are first reduced to the items still
 * present, then written as files, either directly or through the hand-out. The result is false
 * when nothing is left, the hand-out gives no files or the clipboard refuses.
 */
#include "ProductServices/Library/LibraryItemCopier.h"

#include <filesystem>
#include <optional>
#include <utility>

namespace quorvel {

namespace {

// symlink_status looks at the entry itself, so a link whose target is gone still counts as
// something.
bool anythingAt(const std::filesystem::path& file) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(file, error));
}

std::vector<PasteboardItem> fileItems(const std::vector<std::filesystem::path>& files) {
  std::vector<PasteboardItem> written;
  for (const std::filesystem::path& file : files) written.push_back(PasteboardFile{file});
  return written;
}

}  // namespace

LibraryItemCopier::LibraryItemCopier(std::shared_ptr<ShotFileCopying> shots,
                                     std::shared_ptr<LibraryItemHandingOut> handOut,
                                     std::shared_ptr<PasteboardWriting> pasteboard, FileExists fileExists)
    : shots_(std::move(shots)),
      handOut_(std::move(handOut)),
      pasteboard_(std::move(pasteboard)),
      fileExists_(fileExists ? std::move(fileExists) : FileExists(anythingAt)) {}

Task<bool> LibraryItemCopier::copy(std::vector<LibraryItem> items) {
  if (items.size() == 1 && items.front().kind == LibraryItemKind::screenshot) {
    co_return co_await shots_->copyShotFile(items.front().fileURL);
  }
  std::vector<LibraryItem> kept;
  for (LibraryItem& item : items) {
    if (fileExists_(item.fileURL)) kept.push_back(std::move(item));
  }
  if (kept.empty()) co_return false;
  if (!handOut_) {
    std::vector<std::filesystem::path> files;
    for (const LibraryItem& item : kept) files.push_back(item.fileURL);
    co_return pasteboard_->write(fileItems(files));
  }
  const std::optional<std::vector<std::filesystem::path>> files = co_await handOut_->files(std::move(kept));
  if (!files) co_return false;
  const bool written = pasteboard_->write(fileItems(*files));
  // Only a refused write discards the files; after a successful one the clipboard still refers to
  // them.
  if (!written) handOut_->discard(*files);
  co_return written;
}

}  // namespace quorvel
