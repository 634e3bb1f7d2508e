/*
 * Checks how the open detail's model is picked, reused and stopped. Asking for a detail either
 * hands back the open one or builds another from the parts, and a recording's player is unloaded
 * when its detail is replaced or closed. The fixture keeps the players that its parts create and
 * counts the speech models, so the tests can tell reuse from rebuilding.
 */
#include "ProductUI/Models/Detail/LibraryDetailModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "../LibrarySamples.h"
#include "DetailDoubles.h"
#include "ProductUI/Models/Doubles/FakeLibraryFiles.h"
#include "ProductUI/Models/Doubles/FakeLibraryItemTexts.h"
#include "ProductUI/Models/Doubles/FakeLibraryPlayback.h"
#include "ProductUI/Models/Doubles/FakeLibraryReadingRetrier.h"
#include "ProductUI/Models/Doubles/FakeLibraryTextSaver.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "Understanding/Doubles/FakeSeriesPictures.h"
#include "Understanding/Doubles/FakeSpeechAssets.h"

namespace quorvel {
namespace {

using namespace samples;
using Detail = LibraryDetailModels::Detail;
using Call = FakeLibraryPlayback::Call;

class LibraryDetailModelsTest : public ::testing::Test {
 protected:
  // The factories capture the fixture, so anything built from the parts must go before it. Each
  // player is held both by the fixture and by whoever asked for it, which keeps its recorded calls
  // readable after its detail has closed. Without a lister of series pictures, a series opens as a
  // single picture.
  LibraryDetailModels::Parts parts(std::shared_ptr<SeriesPictureListing> seriesPictures = nullptr) {
    return LibraryDetailModels::Parts{
        std::make_shared<FakeLibraryItemTexts>(),
        std::make_shared<FakeLibraryReadingRetrier>(),
        std::make_shared<CollectingPasteboard>(),
        std::make_shared<FakeLibraryTextSaver>(main, LibraryTextSaveOutcome::saved),
        [this] { return playbacks.emplace_back(FakeLibraryPlayback::make(main, 60, true)); },
        [this] {
          ++speechAssetsMade;
          return SpeechAssetModel::make(main, nullptr, std::make_shared<FakeSpeechAssets>(), std::nullopt, nullptr);
        },
        true,
        std::move(seriesPictures),
        std::make_shared<FakeLibraryFiles>(),
    };
  }

  // Counts the calls instead of looking for one, so that a second unload of the same player fails
  // a test.
  static std::size_t unloads(const FakeLibraryPlayback& playback) {
    return static_cast<std::size_t>(
        std::count(playback.calls().begin(), playback.calls().end(), Call::of(Call::Kind::unload)));
  }

  ManualExecutor main;
  // In the order of creation: index 0 is the player of the first recording opened, and a growing
  // size shows that a new model was built.
  std::vector<std::shared_ptr<FakeLibraryPlayback>> playbacks;
  int speechAssetsMade = 0;
  const LibraryItem movie = item(1, LibraryItemKind::recording);
  // Built from the movie, so it has to be declared after it.
  const SearchHit spoken = hit(movie, SearchSource::spoken, {match("hello", 12.5)});
};

// The item, the hit and the number are all the same here, so the second request must not create
// another player.
TEST_F(LibraryDetailModelsTest, HandsBackTheSameModelForTheSameOpening) {
  LibraryDetailModels details(main, parts());
  const Detail first = details.detail(movie, spoken, 1);
  EXPECT_EQ(details.detail(movie, spoken, 1), first);
  EXPECT_EQ(playbacks.size(), 1U);
  EXPECT_TRUE(details.hasOpenDetail());
}

TEST_F(LibraryDetailModelsTest, StopsARecordingOnceWhenItIsReplacedOrClosed) {
  LibraryDetailModels details(main, parts());
  const Detail first = details.detail(movie, spoken, 1);
  // The same item and hit under a new number count as a new opening, which replaces the first
  // model and unloads its player.
  const Detail reopened = details.detail(movie, spoken, 2);
  EXPECT_NE(reopened, first);
  ASSERT_EQ(playbacks.size(), 2U);
  EXPECT_EQ(unloads(*playbacks[0]), 1U);

  // Here the number stays at 2 and just the hit goes away, which is enough for a new model.
  const Detail fromHit = details.detail(movie, std::nullopt, 2);
  EXPECT_NE(fromHit, reopened);
  EXPECT_EQ(unloads(*playbacks[1]), 1U);

  // Closing an item that is not open leaves the open one alone. After the movie is closed by its
  // id, the plain close finds nothing open and must not unload again.
  details.close(id(2));
  EXPECT_EQ(unloads(*playbacks[2]), 0U);
  details.close(movie.id);
  details.close();
  EXPECT_EQ(unloads(*playbacks[2]), 1U);
  EXPECT_FALSE(details.hasOpenDetail());
}

TEST_F(LibraryDetailModelsTest, PicksTheModelByKind) {
  LibraryItem series = item(3, LibraryItemKind::series);
  // The series lies in a folder, and its facts name the cover's file there. The picture model gets
  // the joined path, not the folder.
  series.series = SeriesFacts{4, "Screenshot 1.heic"};
  LibraryDetailModels withoutLister(main, parts());
  const Detail cover = withoutLister.detail(series, std::nullopt, 1);
  ASSERT_TRUE(std::holds_alternative<LibraryDetailModels::Picture>(cover));
  EXPECT_EQ(std::get<LibraryDetailModels::Picture>(cover)->item().get().fileURL, series.fileURL / "Screenshot 1.heic");
  EXPECT_TRUE(std::holds_alternative<LibraryDetailModels::Picture>(
      withoutLister.detail(item(4, LibraryItemKind::gif), std::nullopt, 1)));
  EXPECT_TRUE(std::holds_alternative<LibraryDetailModels::Picture>(withoutLister.detail(item(5), std::nullopt, 1)));

  // The same series now opens as a series because a lister is among the parts; the kind alone does
  // not decide it.
  LibraryDetailModels withLister(main, parts(std::make_shared<FakeSeriesPictures>(3, 3, series.fileURL)));
  EXPECT_TRUE(std::holds_alternative<LibraryDetailModels::Series>(withLister.detail(series, std::nullopt, 1)));
  EXPECT_TRUE(std::holds_alternative<LibraryDetailModels::Recording>(withLister.detail(movie, std::nullopt, 1)));
}

TEST_F(LibraryDetailModelsTest, SharesOneSpeechAssetModelAmongRecordings) {
  LibraryDetailModels details(main, parts());
  const auto first = std::get<LibraryDetailModels::Recording>(details.detail(movie, std::nullopt, 1));
  // Opening the second recording replaces the first, but the pointer held above keeps the first
  // model alive for the comparison.
  const auto second =
      std::get<LibraryDetailModels::Recording>(details.detail(item(2, LibraryItemKind::recording), std::nullopt, 1));
  ASSERT_NE(first->speechAsset(), nullptr);
  EXPECT_EQ(first->speechAsset(), second->speechAsset());
  EXPECT_EQ(details.speechAsset(), first->speechAsset());
  EXPECT_EQ(speechAssetsMade, 1);

  // The factory is optional: without it recordings still open, just with no speech model.
  LibraryDetailModels::Parts without = parts();
  without.makeSpeechAsset = nullptr;
  LibraryDetailModels plain(main, std::move(without));
  EXPECT_EQ(std::get<LibraryDetailModels::Recording>(plain.detail(movie, std::nullopt, 1))->speechAsset(), nullptr);
}

}  // namespace
}  // namespace quorvel
