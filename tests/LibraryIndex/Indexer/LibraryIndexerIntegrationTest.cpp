// The library end to end: the real store and understanding queue with the Tesseract reader, under the
// indexer, on a library in a temporary folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "LibraryIndex/Doubles/InMemoryIndexingSettings.h"
#include "LibraryIndex/Doubles/InMemoryItemTags.h"
#include "LibraryIndex/Doubles/ManualFolderWatcher.h"
#include "LibraryIndex/Indexer/LibraryIndexer.h"
#include "LibraryIndex/Store/LibraryStore.h"
#include "PictureFiles.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "RunToEnd.h"
#include "Support/TaskEnd.h"
#include "TextPicture.h"
#include "Understanding/Doubles/FakeScreenTextReader.h"
#include "Understanding/Doubles/FakeTranscriber.h"
#include "Understanding/Jobs/UnderstandingJobQueue.h"
#include "UnderstandingLive/LiveTextRecogniser.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Hands the shot in, then looks for the word after every change of the library until it is found.
Task<std::vector<SearchHit>> handInAndSearch(std::shared_ptr<LibraryIndexer> indexer,
                                             std::shared_ptr<LibraryStore> store, SavedShotFile shot) {
  AsyncStream<LibraryChanges> changes = co_await store->changes();
  co_await indexer->shotSaved(std::move(shot));
  while (true) {
    const Expected<std::vector<SearchHit>, LibraryIndexError> hits =
        co_await store->search("garden", LibraryFilter::all, 10);
    if (hits && !hits->empty()) co_return *hits;
    if (!co_await changes.next()) co_return {};
  }
}

TEST(LibraryIndexerIntegrationTest, FindsAWordOfAScreenshotHandedIn) {
  testing::TemporaryFolder folder;
  const fs::path pictures = folder / "Pictures";
  fs::create_directories(pictures);
  fs::create_directories(folder / "Movies");
  fs::create_directories(folder / "Support");

  const std::shared_ptr<LibraryStore> store =
      LibraryStore::make({.folders = LibraryFolders(pictures, folder / "Movies"),
                          .databaseFile = folder / "Support" / "Library.sqlite",
                          .hiddenFileStem = ".quorvel-",
                          .tags = std::make_shared<InMemoryItemTags>()});
  const std::shared_ptr<UnderstandingJobQueue> queue = UnderstandingJobQueue::make(
      {std::make_shared<LiveTextRecogniser>(std::vector<std::string>{"en-US"}, TileLayout::large),
       std::make_shared<FakeTranscriber>(), std::make_shared<FakeScreenTextReader>(), nullptr},
      store, UnderstandingJobJournal(folder / "Support" / "Understanding jobs.json"), {});
  const std::shared_ptr<LibraryIndexer> indexer = LibraryIndexer::make(
      store, queue, std::make_shared<InMemoryIndexingSettings>(), std::make_shared<ManualFolderWatcher>());

  SerialExecutor test("indexer.test");
  testing::endedWith(spawn(test, indexer->start()), "the start");

  // Written after the start-up, so that only the hand-in brings the shot into the library.
  const fs::path shotFile = pictures / "Screenshot.png";
  const testing::TextPicture picture =
      testing::drawText(900, 200, {{"Minutes of the garden club", 40, 70}, {"Seeds arrive on Friday", 40, 140}}, 24);
  testing::writeFile(shotFile, testing::pngBytes(picture.image));
  const auto search =
      spawn(test, handInAndSearch(indexer, store, {shotFile, std::chrono::system_clock::now(), 900, 200}));
  // The indexer stops whether or not the word was found, so that no reading outlives the library.
  const std::optional<std::vector<SearchHit>> hits = testing::endOf(search, "the search");
  testing::endedWith(spawn(test, indexer->stop()), "the stop");
  if (!hits) return;
  ASSERT_EQ(hits->size(), 1U);
  EXPECT_EQ(hits->front().item.fileURL, shotFile);
  EXPECT_EQ(hits->front().source, SearchSource::shotText);
  EXPECT_EQ(hits->front().item.indexing.shotText, IndexingState::done);
}

}  // namespace
}  // namespace quorvel
