#pragma once
// Thumbnails drawn from the items alone, without a file: four grey bands whose shades come from the
// item's identifier, in the item's proportions. Counts the loads running at once and can hold them at a
// gate, so that a cache's limit on concurrent loads can be watched; some items can be unreadable.
// Usable from any thread; a load answers on its caller's executor.
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <vector>

#include "ProductUI/Thumbnails/LibraryThumbnailing.h"
#include "QuorvelCore/Concurrency/Continuation.h"

namespace quorvel {

class FakeLibraryThumbnails final : public LibraryThumbnailing {
 public:
  explicit FakeLibraryThumbnails(std::unordered_set<Uuid> unreadable = {});

  // While held, a load waits before drawing; cancelling its task does not end the wait.
  Task<std::optional<LibraryThumbnail>> thumbnail(LibraryItem item, std::int64_t maxPixelSize,
                                                  LibraryLoadingPlace place = {}) override;

  void hold();
  // Lets every waiting load go on.
  void release();

  std::vector<Uuid> requests() const;
  std::int64_t active() const;
  std::int64_t mostAtOnce() const;

  // The plain picture: 8-bit grey, the item's proportions (4:3 without a pixel size) with the longer
  // side at `maxPixelSize` held to 8...512, each side at least 4.
  static std::optional<LibraryThumbnail> picture(const LibraryItem& item, std::int64_t maxPixelSize);
  // The plain picture cut to `visible` with a dark frame round its middle, as a marked-up screenshot.
  static std::optional<LibraryThumbnail> annotatedPicture(const LibraryItem& item, const NormalisedRect& visible,
                                                          std::int64_t maxPixelSize);

 private:
  mutable std::mutex lock_;
  std::vector<Uuid> asked_;
  bool held_ = false;
  std::vector<Continuation<void>> gate_;
  std::int64_t running_ = 0;
  std::int64_t mostRunning_ = 0;
  const std::unordered_set<Uuid> unreadable_;
};

}  // namespace quorvel
