/*
 * Copies a shot by asking the exporter for markup first, then awaiting one of two copies; a failed
 * flattened copy answers false and does not fall back to the plain one.
 */
#include "Markup/HandOut/MarkupShotCopier.h"

#include <utility>

namespace quorvel {
namespace {

Task<bool> copierCopy(MarkupExporter exporter, std::shared_ptr<MarkupPasteboardWriting> pasteboard,
                      std::shared_ptr<ShotFileCopying> plain, std::filesystem::path file) {
  // Passed as a copy, since `file` is moved onward afterwards.
  Task<bool> asking = exporter.hasMarkup(file);
  if (co_await std::move(asking)) {
    Task<bool> copying = exporter.copy(std::move(file), std::move(pasteboard));
    co_return co_await std::move(copying);
  }
  Task<bool> copying = plain->copyShotFile(std::move(file));
  co_return co_await std::move(copying);
}

}  // namespace

Task<bool> MarkupShotCopier::copyShotFile(std::filesystem::path file) {
  return copierCopy(exporter_, pasteboard_, plain_, std::move(file));
}

}  // namespace quorvel
