// The library window's and the search panel's models as the library group makes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "ProductServices/Composition/LibraryServices.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Understanding/Doubles/FakeScreenTextReader.h"
#include "Understanding/Doubles/FakeSpeechAssets.h"
#include "Understanding/Doubles/FakeTextRecogniser.h"
#include "Understanding/Doubles/FakeTranscriber.h"

namespace quorvel {
namespace {

TEST(LibraryServicesTest, TheWindowAndThePanelSearchFiftyHitsAndMakingThemOpensNoLibrary) {
  const ProductIdentity identity{"Services App", "org.example.services"};
  testing::TemporaryFolder folder;
  const LibraryServices library(identity, LibraryEnvironment::scratch(
                                              identity, folder.path(),
                                              [] {
                                                return LibraryEnvironment::Recognisers{
                                                    std::make_shared<FakeTextRecogniser>(),
                                                    std::make_shared<FakeTranscriber>(),
                                                    std::make_shared<FakeScreenTextReader>(), nullptr};
                                              },
                                              std::make_shared<FakeSpeechAssets>()));
  ManualExecutor main;

  const auto window = library.makeWindowModel(main, LibraryWindowFiles{}, [] { return std::nullopt; });
  const auto panel = library.makeSearchPanelModel(
      main, [](const SearchHit&) {}, [] { return 0.0; });
  main.runUntilIdle();

  EXPECT_EQ(window->search()->limit(), 50);
  EXPECT_EQ(panel->search().limit(), 50);
  EXPECT_NE(window->search(), panel->sharedSearch()) << "each has a search of its own";
  EXPECT_FALSE(library.runtime->isBuilt());
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
}  // namespace quorvel
