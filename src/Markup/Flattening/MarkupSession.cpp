/*
 * Joins two executors: the picture and its stored document are read on the flattener's, then the
 * editor model is built from them on the main one, sharing the flattener's store and renderer
 * settings with the canvas.
 */
#include "Markup/Flattening/MarkupSession.h"

#include <utility>

#include "Markup/Render/MarkupTextLayout.h"
#include "QuorvelCore/Concurrency/RunOn.h"

namespace quorvel {

Task<Expected<MarkupSession, MarkupPictureError>> MarkupSession::open(std::filesystem::path picture,
                                                                      std::shared_ptr<MarkupFlattener> flattener,
                                                                      Executor& mainExecutor,
                                                                      ProductIdentity identity) {
  auto opening = flattener->open(std::move(picture));
  auto opened = co_await std::move(opening);
  if (!opened) co_return unexpected(opened.error());
  // The lambda captures by reference, which holds because this coroutine's frame keeps `opened`,
  // `flattener` and `identity` in place until the await below has ended.
  auto making = runOn(mainExecutor, [&]() -> MarkupSession {
    auto model = MarkupEditorModel::make(mainExecutor, opened->original.info, opened->document, flattener->store(),
                                         std::make_shared<MarkupTextLayout>(), opened->itemID, identity);
    return MarkupSession{opened->original, std::move(model), flattener->renderer()};
  });
  co_return co_await std::move(making);
}

}  // namespace quorvel
