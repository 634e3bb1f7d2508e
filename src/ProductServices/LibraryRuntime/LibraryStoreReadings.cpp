/*
 * Serves item texts from the store's sidecars and passes retries to the indexer, fetching the
 * runtime's parts at each call, which builds them if nothing has yet.
 */
#include "ProductServices/LibraryRuntime/LibraryStoreReadings.h"

#include "LibraryIndex/Indexer/LibraryIndexer.h"
#include "LibraryIndex/Store/LibraryStore.h"

namespace quorvel {

Task<std::optional<LibraryItemTexts>> LibraryStoreReadings::texts(Uuid of) {
  const LibraryRuntime::Parts parts = runtime_->parts();
  const std::optional<LibrarySidecar> sidecar = co_await parts.store->sidecar(of);
  if (!sidecar) co_return std::nullopt;
  // Each reading the sidecar lacks stays unset, so an item with only a transcript gives a result
  // with that one field filled.
  LibraryItemTexts texts;
  if (sidecar->text) texts.text = RecognisedText{sidecar->text->lines};
  if (sidecar->transcript) texts.transcript = Transcript{sidecar->transcript->words, sidecar->transcript->language};
  if (sidecar->screenText) texts.screenText = OnScreenText{sidecar->screenText->lines};
  if (sidecar->seriesText) texts.seriesText = sidecar->seriesText->lines();
  co_return texts;
}

Task<void> LibraryStoreReadings::readMissingAgain() {
  const LibraryRuntime::Parts parts = runtime_->parts();
  co_await parts.indexer->indexMissing(true);
}

}  // namespace quorvel
