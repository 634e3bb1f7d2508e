#pragma once
// Keeps the library's thumbnails in step with the markup editor: for each stored change the thumbnail
// of the item the window lists under the change's identifier is drawn again, else that of the item
// whose file the change names, else that of the change's identifier. Holds the window model and its
// thumbnail cache weakly: the loop ends when either is gone, or with the stream. Run on the main
// executor; cancelling it ends the stream.
#include <memory>

#include "Markup/Store/MarkupStoreChange.h"
#include "ProductUI/Models/Library/LibraryWindowModel.h"
#include "ProductUI/Thumbnails/LibraryThumbnailCache.h"
#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

Task<void> followMarkupChanges(std::shared_ptr<AsyncStream<MarkupStoreChange>> changes,
                               std::weak_ptr<LibraryWindowModel> model,
                               std::weak_ptr<LibraryThumbnailCache> thumbnails);

}  // namespace quorvel
