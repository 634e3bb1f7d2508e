#pragma once
// The library window's model and thumbnail cache as the joins make them, with the markup editor's
// stored changes that keep the thumbnails in step. Started, the model follows the library and the
// changes are followed once, however often it is started; stopped, or released, the following ends.
// Main executor only.
#include <cstdint>
#include <memory>
#include <optional>

#include "Markup/Store/MarkupStoreChange.h"
#include "ProductUI/Models/Library/LibraryWindowModel.h"
#include "ProductUI/Thumbnails/LibraryThumbnailCache.h"
#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {

class JoinedLibraryWindow {
 public:
  // Thumbnails held for the window and the search panel, and how many load at once.
  static constexpr std::int64_t thumbnailByteLimit = 96 * 1024 * 1024;
  static constexpr std::int64_t thumbnailCountLimit = 512;
  static constexpr std::int64_t thumbnailConcurrency = 4;

  JoinedLibraryWindow(Executor& main, std::shared_ptr<LibraryWindowModel> model,
                      std::shared_ptr<LibraryThumbnailCache> thumbnails,
                      std::shared_ptr<AsyncStream<MarkupStoreChange>> changes);
  ~JoinedLibraryWindow();
  JoinedLibraryWindow(const JoinedLibraryWindow&) = delete;
  JoinedLibraryWindow& operator=(const JoinedLibraryWindow&) = delete;

  const std::shared_ptr<LibraryWindowModel>& model() const { return model_; }
  const std::shared_ptr<LibraryThumbnailCache>& thumbnails() const { return thumbnails_; }
  const std::shared_ptr<AsyncStream<MarkupStoreChange>>& changes() const { return changes_; }

  void start();
  // Ending the following ends the change stream too: the editor's changes have one reader.
  void stop();
  bool isFollowingMarkup() const { return following_.has_value(); }

 private:
  Executor& main_;
  std::shared_ptr<LibraryWindowModel> model_;
  std::shared_ptr<LibraryThumbnailCache> thumbnails_;
  std::shared_ptr<AsyncStream<MarkupStoreChange>> changes_;
  std::optional<TaskHandle<void>> following_;
};

}  // namespace quorvel
