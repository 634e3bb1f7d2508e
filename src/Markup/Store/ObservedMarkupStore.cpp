/*
 * Passes a save on to the wrapped store and, if it succeeded, reports it before the caller gets
 * the answer, so a slow listener delays the saving thread.
 */
#include "Markup/Store/ObservedMarkupStore.h"

namespace quorvel {

Expected<std::optional<Uuid>, MarkupStoreError> ObservedMarkupStore::save(const MarkupDocument& document,
                                                                          const std::filesystem::path& picture,
                                                                          const std::optional<Uuid>& identity) {
  auto saved = base_->save(document, picture, identity);
  if (saved) changed_({picture, saved->has_value() ? *saved : identity, !document.isEmpty()});
  return saved;
}

}  // namespace quorvel
