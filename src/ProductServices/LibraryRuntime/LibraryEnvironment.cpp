/*
 * Assembles the two sets of parts a library runtime can be built from. Both use a real folder
 * watcher and the same event log; they differ in where the files lie, where the switches are kept,
 * what pauses the queue and who supplies the recognisers and speech assets. Locations and
 * recognisers are functions, so that the recognisers are made when called for and not along with
 * the environment.
 */
#include "ProductServices/LibraryRuntime/LibraryEnvironment.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "LibraryIndex/Doubles/InMemoryIndexingSettings.h"
#include "LibraryIndex/Indexer/StoredIndexingSettings.h"
#include "ProductServices/Library/LiveFolderWatcher.h"
#include "ProductServices/LibraryRuntime/LibraryRuntime.h"
#include "ProductServices/Series/ManifestSeriesPictures.h"
#include "ProductServices/Session/LiveLowPowerMode.h"
#include "Understanding/Jobs/ManualPauseSource.h"
#include "Understanding/Text/ScreenTextReader.h"
#include "Understanding/Text/SeriesTextReader.h"
#include "UnderstandingLive/LiveSpeechAssets.h"
#include "UnderstandingLive/LiveTextRecogniser.h"
#include "UnderstandingLive/LiveTranscriber.h"
#include "UnderstandingLive/MovieFrameReader.h"

namespace quorvel {

namespace {

// Shared by both environments, so the scratch library notices folder changes at the application's
// pace.
constexpr std::chrono::milliseconds libraryWatchLatency{500};

}  // namespace

LibraryEnvironment::Recognisers LibraryEnvironment::liveRecognisers(const ProductIdentity& identity) {
  // One text recogniser serves three places: the first entry itself, the screen-text reader for
  // movie frames and the series reader for pictures. The returned list is positional, so its order
  // must follow the fields of `Recognisers`.
  auto text = std::make_shared<LiveTextRecogniser>(std::vector<std::string>{"en-US"}, TileLayout::large);
  return {text, std::make_shared<LiveTranscriber>(),
          std::make_shared<ScreenTextReader>(std::make_shared<MovieFrameReader>(), text),
          std::make_shared<SeriesTextReader>(text, std::make_shared<ManifestSeriesPictures>(identity))};
}

// The lambdas copy `identity`, as they run after this call, when the caller's reference may no
// longer hold. Locations are worked out anew at each call of the function.
LibraryEnvironment LibraryEnvironment::live(const ProductIdentity& identity,
                                            std::shared_ptr<SettingsStorage> settings) {
  // One object goes into both `settings` and `switching`; with two, a change made through one role
  // would depend on the storage to reach the other.
  auto stored = std::make_shared<StoredIndexingSettings>(std::move(settings));
  return {
      .locations = [identity] { return LibraryLocations::standard(identity); },
      .recognisers = [identity] { return liveRecognisers(identity); },
      .watcher = std::make_shared<LiveFolderWatcher>(libraryWatchLatency),
      .lowPowerMode = std::make_shared<LiveLowPowerMode>(),
      .settings = stored,
      .switching = stored,
      .speechAssets = std::make_shared<LiveSpeechAssets>(),
      .queueEvents = LibraryRuntime::log,
  };
}

// Unlike in the live environment, the locations are computed here, once, and the lambda hands out
// copies, so `root` need not outlive the call. The recognisers and speech assets are the caller's,
// passed on as they are.
LibraryEnvironment LibraryEnvironment::scratch(const ProductIdentity& identity, const std::filesystem::path& root,
                                               std::function<Recognisers()> recognisers,
                                               std::shared_ptr<SpeechAssetInstalling> speechAssets) {
  // Also used in both roles, and here it must be one object: the switches live in its memory, so a
  // second one would not see them change.
  auto settings = std::make_shared<InMemoryIndexingSettings>();
  return {
      .locations = [locations = LibraryLocations::under(identity, root)] { return locations; },
      .recognisers = std::move(recognisers),
      .watcher = std::make_shared<LiveFolderWatcher>(libraryWatchLatency),
      .lowPowerMode = std::make_shared<ManualPauseSource>(false),
      .settings = settings,
      .switching = settings,
      .speechAssets = std::move(speechAssets),
      .queueEvents = LibraryRuntime::log,
  };
}

}  // namespace quorvel
