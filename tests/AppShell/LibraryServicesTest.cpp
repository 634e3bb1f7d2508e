// The library window's, the search panel's, the opened items' and the Library settings pane's models as
// the library group makes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProductServices/Composition/LibraryServices.h"
#include "ProductServices/LibraryRuntime/LibraryLocations.h"
#include "ProductUI/Models/Doubles/FakeLibraryFiles.h"
#include "ProductUI/Models/Doubles/FakeLibraryPlayback.h"
#include "ProductUI/Models/Doubles/FakeLibraryTextSaver.h"
#include "ProductUI/Models/Doubles/FakePasteboard.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/Eventually.h"
#include "Support/TaskEnd.h"
#include "Understanding/Doubles/FakeScreenTextReader.h"
#include "Understanding/Doubles/FakeSpeechAssets.h"
#include "Understanding/Doubles/FakeTextRecogniser.h"
#include "Understanding/Doubles/FakeTranscriber.h"

namespace quorvel {
namespace {

// A library below `folder` whose readers answer at once.
LibraryServices scratchLibrary(const testing::TemporaryFolder& folder, std::shared_ptr<FakeSpeechAssets> assets) {
  const ProductIdentity identity{"Services App", "org.example.services"};
  // The environment is handed the readers as a function and not as objects, so making this group
  // needs no readers yet. Tests rely on that when they check that nothing is built.
  return LibraryServices(identity, LibraryEnvironment::scratch(
                                       identity, folder.path(),
                                       [] {
                                         return LibraryEnvironment::Recognisers{
                                             std::make_shared<FakeTextRecogniser>(),
                                             std::make_shared<FakeTranscriber>(),
                                             std::make_shared<FakeScreenTextReader>(), nullptr};
                                       },
                                       std::move(assets)));
}

TEST(LibraryServicesTest, TheWindowAndThePanelSearchFiftyHitsAndMakingThemOpensNoLibrary) {
  testing::TemporaryFolder folder;
  const LibraryServices library = scratchLibrary(folder, std::make_shared<FakeSpeechAssets>());
  // Runs its work only when the test pumps it, so the test decides when the models' tasks advance.
  ManualExecutor main;

  const auto window =
      library.makeWindowModel(main, LibraryWindowFiles{}, nullptr, nullptr, nullptr, [] { return std::nullopt; });
  const auto panel = library.makeSearchPanelModel(
      main, [](const SearchHit&) {}, [] { return 0.0; });
  // Gives work that the models may have queued while being made its chance to run; otherwise the
  // checks below could pass merely because it had not run yet.
  main.runUntilIdle();

  EXPECT_EQ(window->search()->limit(), 50);
  EXPECT_EQ(panel->search().limit(), 50);
  EXPECT_NE(window->search(), panel->sharedSearch()) << "each has a search of its own";
  EXPECT_FALSE(library.runtime->isBuilt());
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(LibraryServicesTest, SpeechFilesInstalledFromADetailWakeTheLibrary) {
  testing::TemporaryFolder folder;
  // The test keeps this object as well as the library, so it can count the install requests that
  // the model causes.
  const auto assets = std::make_shared<FakeSpeechAssets>(SpeechAssetState::notInstalled);
  const LibraryServices library = scratchLibrary(folder, assets);
  ManualExecutor main;
  const std::shared_ptr<SpeechAssetModel> model = library.makeSpeechAssetModel(main);
  // The handle is dropped because the outcome shows in the model; pumping the executor is what
  // carries the refresh out.
  spawn(main, model->refresh());
  main.runUntilIdle();
  ASSERT_TRUE(model->filesAreMissing());
  EXPECT_FALSE(library.runtime->isBuilt()) << "asking builds nothing";

  model->explainedButtonPressed();
  ASSERT_TRUE(testing::eventually([&] {
    // Pumped inside the condition, since parts of the request may come back to this executor later
    // and nothing else runs them there.
    main.runUntilIdle();
    return !model->isRequesting();
  })) << "the request did not end";
  // Exactly one request, and one without a language: two requests, or one naming a language, would
  // make the lists differ.
  EXPECT_EQ(assets->installRequests(), std::vector<std::optional<std::string>>{std::nullopt})
      << "no stored transcription language: the service's own";
  EXPECT_TRUE(library.runtime->isBuilt()) << "the indexer was told";
  // Spawned on the shared pool and not on `main`: this thread blocks here, so nobody would pump
  // the manual executor and a task placed on it would not end.
  testing::endedWith(spawn(globalExecutor(Priority::utility), library.runtime->stop()), "the library's stop");
}

TEST(LibraryServicesTest, TheSettingsPaneShowsTheLibraryFoldersAndASwitchTurnedOnWakesTheLibrary) {
  testing::TemporaryFolder folder;
  const LibraryServices library = scratchLibrary(folder, std::make_shared<FakeSpeechAssets>());
  // Turned off before the model is made, so the model must show off for transcripts while the
  // untouched shot text stays on.
  library.runtime->environment().switching->setIndexing(false, UnderstandingJobKind::transcript);
  ManualExecutor main;
  const auto revealer = std::make_shared<FakeLibraryFiles>();
  const std::shared_ptr<LibrarySettingsModel> model = library.makeSettingsModel(main, revealer);

  // Worked out from the library's own identity and the same root, so the pane is compared with the
  // places that identity and root give.
  const LibraryFolders folders = LibraryLocations::under(library.identity, folder.path()).folders;
  EXPECT_EQ(model->folder(LibraryFolder::pictures), folders.pictures());
  EXPECT_EQ(model->folder(LibraryFolder::movies), folders.movies());
  EXPECT_FALSE(model->isOn(UnderstandingJobKind::transcript)) << "read from the environment's switches";
  EXPECT_TRUE(model->isOn(UnderstandingJobKind::shotText));
  EXPECT_FALSE(library.runtime->isBuilt());

  model->set(UnderstandingJobKind::transcript, true);
  // The switch is written through the model but read back from the environment's settings, which
  // shows that it was stored and not just shown.
  EXPECT_TRUE(library.runtime->environment().settings->isIndexingOn(UnderstandingJobKind::transcript));
  // The wake-up goes on after set() returns, so the built runtime is polled for while `main` is
  // pumped.
  ASSERT_TRUE(testing::eventually([&] {
    main.runUntilIdle();
    return library.runtime->isBuilt();
  })) << "the indexer was never asked to read what is missing";
  testing::endedWith(spawn(globalExecutor(Priority::utility), library.runtime->stop()), "the library's stop");
}

// Opens the same recording twice and counts the players. Two details sharing one player would make
// one entry, and playing in one would move the other.
TEST(LibraryServicesTest, EachRecordingOpenedGetsAPlayerOfItsOwnAndMakingTheDetailModelsOpensNoLibrary) {
  testing::TemporaryFolder folder;
  const LibraryServices library = scratchLibrary(folder, std::make_shared<FakeSpeechAssets>());
  ManualExecutor main;
  // Declared before the detail models because their player factory captures it by reference and
  // adds to it at each call.
  std::vector<std::shared_ptr<FakeLibraryPlayback>> players;
  const std::shared_ptr<LibraryDetailModels> details = library.makeDetailModels(
      main, std::make_shared<FakePasteboard>(),
      std::make_shared<FakeLibraryTextSaver>(main, LibraryTextSaveOutcome::saved), false, nullptr, [&] {
        players.push_back(FakeLibraryPlayback::make(main, 60, true));
        return players.back();
      });
  LibraryItem movie;
  movie.id = Uuid::random();
  movie.kind = LibraryItemKind::recording;
  movie.fileURL = "/nonexistent/Talk.mov";

  // std::get throws if the detail is of another kind, so this also checks that a recording item
  // gets a recording's model.
  const auto first = std::get<LibraryDetailModels::Recording>(details->detail(movie, std::nullopt, 1));
  const auto second = std::get<LibraryDetailModels::Recording>(details->detail(movie, std::nullopt, 2));
  ASSERT_EQ(players.size(), 2U);
  // The players are in the order in which the factory was asked, so the first detail must hold the
  // first one made and the second detail the next.
  EXPECT_EQ(first->playback(), players[0]);
  EXPECT_EQ(second->playback(), players[1]);
  EXPECT_NE(details->speechAsset(), nullptr) << "the group's speech-file model";
  EXPECT_FALSE(library.runtime->isBuilt());
  details->close();
}

}  // namespace
}  // namespace quorvel
