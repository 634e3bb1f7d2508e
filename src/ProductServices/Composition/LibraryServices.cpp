/*
 * Builds the library's models over one shared runtime. Searches and browsing reach it through
 * small store adapters, each made for the model that needs it. Closures given to the models
 * capture the runtime pointer, so a model keeps the runtime alive even after this value is gone.
 * Work on the indexer sits in coroutines that fetch the runtime's parts only when they run, so
 * making a model does not ask for them.
 */
#include "ProductServices/Composition/LibraryServices.h"

#include <filesystem>
#include <utility>

#include "Library/SystemTrash.h"
#include "ProductServices/Clipboard/LivePasteboard.h"
#include "ProductServices/Library/LiveLibraryRevealer.h"
#include "ProductServices/Library/LiveLibraryTextSaver.h"
#include "ProductServices/Library/LiveLibraryTrash.h"
#include "ProductServices/LibraryRuntime/LibraryStoreBrowser.h"
#include "ProductServices/LibraryRuntime/LibraryStoreReadings.h"
#include "ProductServices/LibraryRuntime/LibraryStoreSearcher.h"
#include "ProductServices/Players/LiveLibraryPlayer.h"
#include "ProductServices/Series/ManifestSeriesPictures.h"
#include "LibraryIndex/Indexer/LibraryIndexer.h"

namespace quorvel {

namespace {

// Parameters, not lambda captures: the coroutines outlive the calls that started them.
Task<AsyncStream<LibraryChanges>> libraryChangeStream(std::shared_ptr<LibraryRuntime> runtime) {
  // The temporary browser lives in the coroutine frame until the awaited call has finished, so it
  // needs no owner elsewhere.
  co_return co_await LibraryStoreBrowser(std::move(runtime)).changes();
}

// Passed to the speech asset model as its follow-up to an installation. The parameter holds the
// runtime until the indexer is done.
Task<void> speechFilesInstalled(std::shared_ptr<LibraryRuntime> runtime) {
  co_await runtime->parts().indexer->speechAssetInstalled();
}

// The `false` leaves out items whose reading failed earlier, so switching a kind on does not try
// them again.
Task<void> neverReadIndexed(std::shared_ptr<LibraryRuntime> runtime) {
  co_await runtime->parts().indexer->indexMissing(false);
}

}  // namespace

// The member copies the parameter before the runtime takes it by move. This relies on `identity`
// being declared before `runtime`; swapped, the member would copy a moved-from value.
LibraryServices::LibraryServices(ProductIdentity identity, LibraryEnvironment environment)
    : identity(identity), runtime(std::make_shared<LibraryRuntime>(std::move(identity), std::move(environment))) {}

std::shared_ptr<LibraryFileRevealing> LibraryServices::liveRevealer(Executor& main) {
  return std::make_shared<LiveLibraryRevealer>(main, &LiveLibraryRevealer::openWithDesktop);
}

std::shared_ptr<LibraryTrashing> LibraryServices::liveTrash() {
  return std::make_shared<LiveLibraryTrash>(std::make_shared<SystemTrash>());
}

// The closure can be called again for another stream, and each call gives the new coroutine its
// own share of the runtime.
std::shared_ptr<LibrarySearchModel> LibraryServices::makeSearchModel(Executor& main, std::int64_t limit) const {
  return LibrarySearchModel::make(
      main, std::make_shared<LibraryStoreSearcher>(runtime),
      [runtime = runtime] { return libraryChangeStream(runtime); }, limit);
}

std::shared_ptr<LibraryWindowModel> LibraryServices::makeWindowModel(
    Executor& main, const LibraryWindowFiles& files, std::shared_ptr<LibraryItemAnnotating> annotator,
    std::shared_ptr<LibraryItemExporting> exporter, std::shared_ptr<LibraryItemHandingOut> handOut,
    std::function<std::optional<std::string>()> captureShortcut) const {
  // The window gets a search model of its own, so its search is separate from the panel's. The
  // calendar is read once, here, while the clock is a function the model can read anew. `files` is
  // const, so its pointers are shared, not taken.
  return LibraryWindowModel::make(main,
                                  LibraryWindowModel::Services{
                                      .browser = std::make_shared<LibraryStoreBrowser>(runtime),
                                      .revealer = files.revealer,
                                      .copier = files.copier,
                                      .trash = files.trash,
                                      .annotator = std::move(annotator),
                                      .exporter = std::move(exporter),
                                      .handOut = std::move(handOut),
                                  },
                                  makeSearchModel(main, searchLimit), std::move(captureShortcut), Calendar::current(),
                                  [] { return std::chrono::system_clock::now(); });
}

std::shared_ptr<LibrarySearchPanelModel> LibraryServices::makeSearchPanelModel(
    Executor& main, std::function<void(const SearchHit&)> open, std::function<double()> uptime) const {
  return std::make_shared<LibrarySearchPanelModel>(makeSearchModel(main, searchLimit), std::move(open),
                                                   std::move(uptime));
}

std::shared_ptr<LibraryDetailModels> LibraryServices::makeDetailModels(
    Executor& main, std::shared_ptr<PasteboardWriting> pasteboard, std::shared_ptr<LibraryTextSaving> saver,
    bool playsFromHit, std::shared_ptr<LibraryFileRevealing> revealer,
    std::function<std::shared_ptr<LibraryPlayback>()> makePlayback) const {
  // One object serves as both the source of texts and the retrier, so both roles work over the
  // same runtime.
  const auto readings = std::make_shared<LibraryStoreReadings>(runtime);
  // The speech asset closure holds a copy of these services but only a reference to `main`, so the
  // executor must outlive the models. Because it makes the asset model on demand, the
  // transcription language is the one stored at that moment, not at this call.
  return std::make_shared<LibraryDetailModels>(
      main, LibraryDetailModels::Parts{
                .texts = readings,
                .retrier = readings,
                .pasteboard = std::move(pasteboard),
                .saver = std::move(saver),
                .makePlayback = std::move(makePlayback),
                .makeSpeechAsset = [services = *this, &main] { return services.makeSpeechAssetModel(main); },
                .playsFromHit = playsFromHit,
                .seriesPictures = std::make_shared<ManifestSeriesPictures>(identity),
                .revealer = std::move(revealer),
            });
}

std::shared_ptr<LibraryDetailModels> LibraryServices::liveDetailModels(
    Executor& main, std::shared_ptr<LivePasteboard> pasteboard) const {
  return makeDetailModels(main, std::move(pasteboard), std::make_shared<LiveLibraryTextSaver>(), true,
                          liveRevealer(main), [] { return std::make_shared<LiveLibraryPlayer>(); });
}

std::shared_ptr<LibrarySettingsModel> LibraryServices::makeSettingsModel(
    Executor& main, std::shared_ptr<LibraryFileRevealing> revealer) const {
  // The reference serves only during this call; the closures hold copies instead. The folders
  // closure calls `locations` each time it is asked, so the pane is not tied to the folders known
  // when it was made.
  const LibraryEnvironment& environment = runtime->environment();
  return std::make_shared<LibrarySettingsModel>(
      main, environment.switching, [locations = environment.locations] { return locations().folders; },
      std::move(revealer), [runtime = runtime] { return neverReadIndexed(runtime); });
}

// The language stays empty when the environment has no settings. It is read once per model, so a
// later change of the setting reaches only models made afterwards.
std::shared_ptr<SpeechAssetModel> LibraryServices::makeSpeechAssetModel(Executor& main) const {
  const LibraryEnvironment& environment = runtime->environment();
  std::optional<std::string> language;
  if (environment.settings) language = environment.settings->transcriptLanguage();
  return SpeechAssetModel::make(main, nullptr, environment.speechAssets, std::move(language),
                                [runtime = runtime] { return speechFilesInstalled(runtime); });
}

}  // namespace quorvel
