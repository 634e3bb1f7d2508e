// The shortcuts and folders the help and welcome pages show: a refused shortcut as none, the home
// folder as "~".
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "AppShell/ShellFacts.h"
#include "CaptureBar/Doubles/CaptureBarPreview.h"
#include "CaptureBar/Doubles/FakeHotKeyRegistrar.h"
#include "CaptureBar/Keys/AnsiKeyLabels.h"
#include "LibraryIndex/Doubles/InMemoryIndexingSettings.h"
#include "ProductUI/Models/Doubles/FakeLibraryFiles.h"
#include "ProductUI/Models/Search/SearchShortcutModel.h"
#include "ProductUI/Models/Settings/LibrarySettingsModel.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

// Checks what the help and welcome pages are given to show. For the shortcuts, the capture bar's
// model and the search model register their keys with one fake registrar that refuses chosen
// combinations, and main runs before the result is read. For the folders, the library's settings
// are turned into texts.
TEST(ShellFactsTest, EachShortcutShowsAsTheKeysInForceOrNoneWhenRefused) {
  struct Case {
    std::string name;
    std::unordered_set<KeyCombination> unavailable;
    ShellShortcuts shown;
  };
  const ShellShortcuts both = ShellShortcuts::defaults();
  // When the capture key is refused, the search key must still show, and the other way round.
  const std::vector<Case> cases{
      {"both registered", {}, both},
      {"capture refused", {KeyCombination::captureBarDefault}, {std::nullopt, both.search}},
      {"search refused", {KeyCombination::searchDefault}, {both.capture, std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ManualExecutor main;
    const auto keys = std::make_shared<FakeHotKeyRegistrar>(main, c.unavailable);
    const CaptureBarPreview bar(main, FixedDisplayLister::sampleLayout(), CaptureOptions{}, false);
    bar.model->startShortcut(keys);
    const auto search = SearchShortcutModel::make(main, keys, bar.settings, std::make_shared<AnsiKeyLabels>(),
                                                  [](std::optional<double>) {});
    search->start();
    main.runUntilIdle();

    EXPECT_EQ(shellShortcuts(*bar.model, *search, AnsiKeyLabels()), c.shown);
    // Both models stop and main runs once more while this round's executor still exists.
    search->stop();
    bar.model->stopListeningForShortcut();
    main.runUntilIdle();
  }
}

// Stands in for the library reading that the model wants to be given; it finishes without doing
// anything.
Task<void> shellFactsReadNothing() { co_return; }

// Recordings land in a folder of their own inside the movies folder, and the texts name that one.
TEST(ShellFactsTest, TheFoldersCapturesLandInShowTheHomeFolderAsATilde) {
  ManualExecutor main;
  const LibrarySettingsModel library(
      main, std::make_shared<InMemoryIndexingSettings>(),
      [] { return LibraryFolders("/home/ada/Pictures/Quorvel/", "/media/films/Quorvel"); },
      std::make_shared<FakeLibraryFiles>(), &shellFactsReadNothing);
  // The pictures path loses its final slash and its "/home/ada" becomes "~". The movies path lies
  // outside the home folder, so it stays whole and gains "/Videos".
  EXPECT_EQ(shellFolders(library, "/home/ada"), (ShellFolders{"~/Pictures/Quorvel", "/media/films/Quorvel/Videos"}));
}

}  // namespace
}  // namespace quorvel
