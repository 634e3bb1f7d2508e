/*
 * Builds the markup parts around one flattener, which draws with fixed inks and stores through an
 * observed file store. Each change the store reports is fed into a stream, whose reading end is
 * kept in `changes`. The exporter, the hand-off, the copier and the editor windows all work
 * through that flattener, so they share one store.
 */
#include "ProductServices/Composition/MarkupServices.h"

#include <utility>

#include "Markup/Flattening/MarkupFlattener.h"
#include "Markup/HandOut/MarkupExportFiles.h"
#include "Markup/Pictures/MarkupImageFileReader.h"
#include "Markup/Pictures/MarkupInks.h"
#include "Markup/Store/ExtendedAttributeMarkupTags.h"
#include "Markup/Store/MarkupFileStore.h"
#include "Markup/Store/ObservedMarkupStore.h"
#include "Markup/Window/MarkupWindowModel.h"
#include "ProductServices/Clipboard/LivePasteboard.h"
#include "ProductServices/Panels/LiveMarkupSavePanel.h"
#include "ProductServices/Sharing/LiveMarkupSharePresenter.h"
#include "ProductServices/Shots/LiveShotsFolder.h"
#include "ProductUI/Models/Look/Palette.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"

namespace quorvel {
namespace {

// The palette's markup colours of the light appearance, so that a flattened picture looks the same
// whatever the desktop's appearance when it was made.
MarkupInks paletteInks() {
  return MarkupInks([](MarkupColor color) {
    // The colour's number is added to the index of `markupRed`: a colour numbered 2 gives the
    // token two places after it. The markup tokens must therefore stand together in the order of
    // MarkupColor; a token put between them would shift the colours without a compile error.
    const auto token =
        static_cast<Palette::Token>(Palette::index(Palette::Token::markupRed) + static_cast<std::size_t>(color));
    return MarkupInk::fromHex(Palette::colorValue(token, Palette::Appearance::light).hex);
  });
}

std::shared_ptr<MarkupFlattener> liveFlattener(const ProductIdentity& identity,
                                               std::shared_ptr<LiveShotsFolder> shotsFolder,
                                               AsyncStream<MarkupStoreChange>::Continuation changed) {
  // The folder is worked out inside the closure, from the shots folder in force when the store
  // asks.
  auto files = std::make_shared<MarkupFileStore>(
      [shotsFolder = std::move(shotsFolder), identity] {
        return MarkupFileStore::folder(shotsFolder->shotsFolder(), identity);
      },
      std::make_shared<ExtendedAttributeMarkupTags>(identity.bundleID));
  // The plain store is moved into the observer, so nothing else here can write past it
  // unannounced.
  auto store = std::make_shared<ObservedMarkupStore>(
      std::move(files), [changed = std::move(changed)](const MarkupStoreChange& change) { changed.yield(change); });
  return std::make_shared<MarkupFlattener>(MarkupRenderer(paletteInks()), std::move(store),
                                           std::make_shared<MarkupImageFileReader>(), identity);
}

// The stream for the services to hold and the feed for the store.
std::pair<std::shared_ptr<AsyncStream<MarkupStoreChange>>, AsyncStream<MarkupStoreChange>::Continuation>
markupChangeStream() {
  // With an unbounded buffer, changes made before the reader starts wait in the stream instead of
  // being dropped.
  auto [stream, feed] = AsyncStream<MarkupStoreChange>::make(StreamBuffering::unbounded());
  return {std::make_shared<AsyncStream<MarkupStoreChange>>(std::move(stream)), std::move(feed)};
}

}  // namespace

// Delegates so that one call makes both ends of the stream, and the next constructor can give them
// to different members.
MarkupServices::MarkupServices(ProductIdentity identity, Executor& main, std::shared_ptr<LiveShotsFolder> shotsFolder,
                               std::shared_ptr<LivePasteboard> pasteboard)
    : MarkupServices(std::move(identity), main, std::move(shotsFolder), std::move(pasteboard), markupChangeStream()) {}

// Initialisation follows the order of declaration, not of this list. `identity` must come before
// `flattener`, which reads the member because the parameter has been moved from. `savePanel` must
// follow `flattener`, and `pasteboard` must follow `shotCopier`, since each takes by move a
// pointer the earlier one still copies.
MarkupServices::MarkupServices(
    ProductIdentity identity, Executor& main, std::shared_ptr<LiveShotsFolder> shotsFolder,
    std::shared_ptr<LivePasteboard> pasteboard,
    std::pair<std::shared_ptr<AsyncStream<MarkupStoreChange>>, AsyncStream<MarkupStoreChange>::Continuation> changed)
    : identity(std::move(identity)),
      main(&main),
      changes(std::move(changed.first)),
      flattener(liveFlattener(this->identity, shotsFolder, std::move(changed.second))),
      files(std::make_shared<MarkupExportFiles>(MarkupExportFiles::standardDragFolder())),
      exporter(flattener, files),
      handOff(std::make_shared<MarkupShotHandOff>(exporter)),
      shotCopier(std::make_shared<MarkupShotCopier>(exporter, pasteboard, pasteboard)),
      window(std::make_shared<PanelWindow>()),
      savePanel(std::make_shared<LiveMarkupSavePanel>(std::move(shotsFolder), window)),
      sharePresenter(std::make_shared<LiveMarkupSharePresenter>(main, window)),
      pasteboard(std::move(pasteboard)) {}

std::shared_ptr<MarkupWindowModel> MarkupServices::makeWindowModel() const {
  return MarkupWindowModel::make(*main, flattener, exporter, pasteboard, savePanel, sharePresenter, identity);
}

void MarkupServices::removeOldDragFiles() const {
  // Returns at once and deletes on a background thread. The closure shares `files`, so the work
  // does not depend on this value still existing.
  globalExecutor(Priority::utility).enqueue([files = files] { files->removeDragFiles(); });
}

}  // namespace quorvel
