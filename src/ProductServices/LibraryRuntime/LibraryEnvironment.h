#pragma once
// Everything the library runtime takes from outside: where its files are, the readers of the
// understanding queue, the folder watcher, the low-power pause, the reading switches, the speech
// models and where the queue's events go. The live environment serves the application; the scratch one
// keeps a whole library below one folder, with switches in memory and a low-power pause that never
// holds, for tests and tools. Making either creates no folder and opens no file.
#include <filesystem>
#include <functional>
#include <memory>

#include "LibraryIndex/Indexer/FolderWatching.h"
#include "LibraryIndex/Indexer/IndexingSettings.h"
#include "LibraryIndex/Indexer/LibraryIndexingSwitching.h"
#include "ProductServices/LibraryRuntime/LibraryLocations.h"
#include "QuorvelCore/Product/ProductIdentity.h"
#include "QuorvelCore/Settings/SettingsStorage.h"
#include "Understanding/Jobs/UnderstandingJobQueue.h"
#include "Understanding/Jobs/UnderstandingPauseSource.h"
#include "Understanding/Jobs/UnderstandingQueueEvent.h"
#include "Understanding/Speech/SpeechAssetInstalling.h"

namespace quorvel {

struct LibraryEnvironment {
  using Recognisers = UnderstandingJobQueue::Recognisers;

  // Called once, when the runtime builds its parts; callable from any thread.
  std::function<LibraryLocations()> locations;
  std::function<Recognisers()> recognisers;
  std::shared_ptr<FolderWatching> watcher;
  std::shared_ptr<UnderstandingPauseSource> lowPowerMode;
  // One object in its two roles.
  std::shared_ptr<IndexingSettings> settings;
  std::shared_ptr<LibraryIndexingSwitching> switching;
  std::shared_ptr<SpeechAssetInstalling> speechAssets;
  std::function<void(const UnderstandingQueueEvent&)> queueEvents;

  // The person's library, with Tesseract and PocketSphinx and the switches in the application's one
  // settings store.
  static LibraryEnvironment live(const ProductIdentity& identity, std::shared_ptr<SettingsStorage> settings);
  static LibraryEnvironment scratch(const ProductIdentity& identity, const std::filesystem::path& root,
                                    std::function<Recognisers()> recognisers,
                                    std::shared_ptr<SpeechAssetInstalling> speechAssets);
  // The text, speech, screen-text and series readers of the running application; new ones per call.
  static Recognisers liveRecognisers(const ProductIdentity& identity);
};

}  // namespace quorvel
