#pragma once
// Where a picture file meets its stored markup: opens a picture with the document kept for it, draws a
// document into a flattened copy of a picture, and encodes the result as file bytes. An actor on a
// serial executor of its own, so reading, drawing and encoding run one request at a time and never on
// the caller's thread; each operation runs start to end without suspending once it is there. It keeps
// no state that changes. The caller keeps the flattener alive until a task it started has ended.
#include <filesystem>
#include <memory>
#include <optional>

#include "Markup/Document/MarkupDocument.h"
#include "Markup/Flattening/MarkupEncodedPicture.h"
#include "Markup/Flattening/MarkupFlattened.h"
#include "Markup/Flattening/MarkupOpened.h"
#include "Markup/Pictures/MarkupExportError.h"
#include "Markup/Pictures/MarkupPictureEncoder.h"
#include "Markup/Pictures/MarkupPictureReading.h"
#include "Markup/Render/MarkupRenderer.h"
#include "Markup/Store/MarkupStoring.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {

class MarkupFlattener final {
 public:
  // `identity` only names the executor.
  MarkupFlattener(MarkupRenderer renderer, std::shared_ptr<MarkupStoring> store,
                  std::shared_ptr<const MarkupPictureReading> pictures, const ProductIdentity& identity);

  // The executor every operation runs on.
  SerialExecutor& executor() { return queue_; }
  const MarkupRenderer& renderer() const { return renderer_; }
  const std::shared_ptr<MarkupStoring>& store() const { return store_; }

  // The stored document is left out when it was made for a picture of another pixel size.
  Task<Expected<MarkupOpened, MarkupPictureError>> open(std::filesystem::path picture);
  Task<Expected<MarkupFlattened, MarkupRenderError>> flatten(MarkupDocument document, MarkupOriginal original);
  // The picture with its stored document drawn in (an empty one when none fits).
  Task<Expected<MarkupFlattened, MarkupExportError>> flattened(std::filesystem::path picture);
  // Without a format, in the original file's own. An unchanged picture asked for in the container its
  // file holds is handed out as the file's bytes, unencoded.
  Task<Expected<MarkupEncodedPicture, MarkupExportError>> encoded(std::filesystem::path picture,
                                                                  std::optional<MarkupPictureFormat> format);
  Task<Expected<MarkupEncodedPicture, MarkupExportError>> encoded(MarkupDocument document, MarkupOriginal original,
                                                                  std::optional<MarkupPictureFormat> format);
  // The encoding step of the two above, for a picture flattened already.
  Task<Expected<MarkupEncodedPicture, MarkupExportError>> encoded(MarkupFlattened flattened,
                                                                  std::optional<MarkupPictureFormat> format);
  // A stored document with a crop or an annotation, whatever picture size it was made for.
  Task<bool> hasMarkup(std::filesystem::path picture);

 private:
  Expected<MarkupOpened, MarkupPictureError> openNow(const std::filesystem::path& picture) const;
  Expected<MarkupFlattened, MarkupRenderError> flattenNow(const MarkupDocument& document,
                                                          const MarkupOriginal& original) const;
  Expected<MarkupFlattened, MarkupExportError> flattenedNow(const std::filesystem::path& picture) const;
  Expected<MarkupEncodedPicture, MarkupExportError> encodedNow(const MarkupFlattened& flattened,
                                                               std::optional<MarkupPictureFormat> format) const;

  MarkupRenderer renderer_;
  std::shared_ptr<MarkupStoring> store_;
  std::shared_ptr<const MarkupPictureReading> pictures_;
  MarkupPictureEncoder encoder_;
  // Last, so that it is destroyed first and finishes its jobs while the rest is still there.
  SerialExecutor queue_;
};

}  // namespace quorvel
