// The library window, search, search panel, library detail and settings samples: what each shows
// before anything runs, and the fixed values the previews rely on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProductUI/Models/Doubles/LibraryDetailSample.h"
#include "ProductUI/Models/Doubles/LibrarySearchPanelSample.h"
#include "ProductUI/Models/Doubles/LibrarySearchSample.h"
#include "ProductUI/Models/Doubles/LibraryWindowSample.h"
#include "ProductUI/Models/Doubles/SettingsSample.h"
#include "ProductUI/Models/Doubles/ShellSample.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

using WindowPhase = LibraryWindowModel::Phase;

TEST(LibraryWindowSampleTest, LoadedShowsEveryItemReadyAFailingBrowserNothingAndOtherwiseItLoads) {
  // One combination of sample options with the phase and item count it must give.
  struct Case {
    std::string name;
    bool loaded;
    std::optional<LibraryIndexError> error;
    WindowPhase phase;
    std::int64_t shown;
  };
  // The error decides over the loaded flag: the failing case asks for loaded as well, yet ends
  // unavailable with no items.
  const std::vector<Case> cases{
      {"loaded", true, std::nullopt, WindowPhase::ready, 11},
      {"failing", true, LibraryIndexError::notOpen(), WindowPhase::unavailable, 0},
      {"not loaded", false, std::nullopt, WindowPhase::loading, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ManualExecutor main;
    const LibraryWindowSample sample(main, LibraryWindowSample::items(), {.error = c.error, .loaded = c.loaded});
    // Read without running the executor, so the sample must reach its phase while it is being
    // built. A preview that never runs the executor would show this same state.
    EXPECT_EQ(sample.model->phase().get(), c.phase);
    EXPECT_EQ(sample.model->itemCount().get(), c.shown);
  }
}

TEST(LibraryWindowSampleTest, ATrashedFileLeavesTheBrowserAtItsNextLookAndAnUnknownOneChangesNothing) {
  ManualExecutor main;
  const LibraryWindowSample sample(main, LibraryWindowSample::items(), {.trashErrors = {}, .searchLimit = 0});
  EXPECT_EQ(sample.model->search()->limit(), 1) << "a limit of 0 keeps one hit";
  const LibraryItem& third = LibraryWindowSample::items()[2];
  // The first path belongs to no item and must change nothing. The second is the file of the third
  // item, so 11 items become 10.
  for (const std::filesystem::path& file : {std::filesystem::path("/nonexistent/Pictures/Product/None.png"),
                                            third.fileURL}) {
    spawn(main, [&sample, file]() -> Task<void> { co_await sample.trash->moveToTrash(file); });
    // Trashing a file does not itself take the item out of the browser; the item leaves when the
    // browser looks again, so each pass asks for a look before the items are counted.
    spawn(main, sample.browser->lookAgain());
    main.runUntilIdle();
  }
  const std::vector<LibraryItem> left = sample.browser->storedItems();
  EXPECT_EQ(left.size(), 10U);
  for (const LibraryItem& item : left) EXPECT_NE(item.id, third.id);
}

TEST(LibraryWindowSampleTest, TheSampleLibraryAndManyItemsHoldTheirFixedValues) {
  const std::vector<LibraryItem>& items = LibraryWindowSample::items();
  ASSERT_EQ(items.size(), 11U);
  // The item's place, counted from one, stands in both the first and the last byte of its id. The
  // byte is written in hexadecimal, so index 9, the tenth item, reads 0A.
  EXPECT_EQ(items[0].id.text(), "01000000-0000-0000-0000-000000000001");
  EXPECT_EQ(items[9].id.text(), "0A000000-0000-0000-0000-00000000000A");
  EXPECT_EQ(items[3].fileURL, "/nonexistent/Pictures/Product/Recording 2026-11-17 17.20.00.gif");
  EXPECT_EQ(items[1].fileURL, "/nonexistent/Movies/Product/Videos/Recording 2026-11-18 10.15.02.mov");
  // Dates are measured back from the sample's own now(), so the check does not depend on the day
  // the test runs.
  EXPECT_EQ(items[0].createdAt, LibraryWindowSample::now() - std::chrono::minutes(18));
  EXPECT_EQ(LibraryWindowSample::calendar().timeZone, "UTC");

  EXPECT_TRUE(LibraryWindowSample::manyItems(0).empty());
  const std::vector<LibraryItem> many = LibraryWindowSample::manyItems(5);
  ASSERT_EQ(many.size(), 5U);
  // Generated items use another id pattern: the first has zeros in every byte but the last.
  EXPECT_EQ(many[0].id.text(), "00000000-0000-0000-0000-0000000000AA");
  // File names and first words carry the index counted from zero, and the extension changes with
  // the index: 2 is a png, 3 a mov and 4 a gif.
  EXPECT_EQ(many[2].fileURL, "/nonexistent/Pictures/Product/Item 2.png");
  EXPECT_EQ(many[2].firstWords, "Sample words 2");
  EXPECT_EQ(many[3].kind, LibraryItemKind::recording);
  EXPECT_EQ(many[3].fileURL, "/nonexistent/Pictures/Product/Item 3.mov");
  EXPECT_EQ(many[3].durationSeconds, 63);
  EXPECT_EQ(many[3].createdAt, LibraryWindowSample::now() - std::chrono::minutes(111));
  EXPECT_EQ(many[4].fileURL, "/nonexistent/Pictures/Product/Item 4.gif");
  // Generated items are not all indexed alike; this one has no state for its shot text.
  EXPECT_FALSE(many[4].indexing.shotText.has_value());
}

TEST(LibraryDetailSampleTest, TheTextsAndHitsHoldTheValuesTheDetailViewsShow) {
  const LibraryDetailSample::Texts& texts = LibraryDetailSample::texts();
  ASSERT_EQ(texts.size(), 5U);
  const LibraryItemTexts& shot = texts.at(LibraryDetailSample::shot().id);
  // The fields are optionals, so this tests which texts exist and not whether they are empty. A
  // shot has recognised text only, while the recording below has a transcript and screen text but
  // no plain text.
  EXPECT_TRUE(shot.text && !shot.transcript && !shot.screenText && !shot.seriesText);
  const LibraryItemTexts& lecture = texts.at(LibraryDetailSample::recording().id);
  EXPECT_TRUE(!lecture.text && lecture.transcript && lecture.screenText);
  EXPECT_EQ(LibraryDetailSample::transcript().words.size(), 54U);

  const RecognisedLine& corner = LibraryDetailSample::shotText().lines[0];
  ASSERT_EQ(corner.words.size(), 2U);
  // Compared within a tolerance, because double arithmetic may leave these a last digit away from
  // the decimal written here.
  EXPECT_NEAR(corner.words[0].box.width, 0.194, 1e-12);
  EXPECT_NEAR(corner.words[1].box.width, 0.194, 1e-12);
  EXPECT_NEAR(corner.words[1].box.x, 0.506, 1e-12);

  const std::vector<SearchMatch>& spoken = LibraryDetailSample::spokenHit().matches;
  ASSERT_EQ(spoken.size(), 1U);
  EXPECT_EQ(spoken[0].text, "Yeast");
  EXPECT_EQ(spoken[0].second, 131.0);
  // This is 131.3 rounded to float and widened back to double. Writing 131.3 would fail, since the
  // comparison is exact; the other long decimals below arise the same way, such as 137.92 and
  // 0.12.
  EXPECT_EQ(spoken[0].endSecond, 131.3000030517578);
  const std::vector<SearchMatch>& loaf = LibraryDetailSample::loafHit().matches;
  ASSERT_EQ(loaf.size(), 2U);
  EXPECT_EQ(loaf[0].text, "loaf");
  EXPECT_EQ(loaf[0].second, 137.9199981689453);
  EXPECT_EQ(loaf[1].endSecond, 495.3399963378906);
  const std::vector<SearchMatch>& total = LibraryDetailSample::shotHit().matches;
  ASSERT_EQ(total.size(), 1U);
  EXPECT_EQ(total[0].text, "Total");
  ASSERT_EQ(total[0].boxes.size(), 1U);
  EXPECT_EQ(total[0].boxes[0].x, 0.11999999731779099);
  EXPECT_EQ(total[0].boxes[0].width, 0.164000004529953);
  ASSERT_EQ(LibraryDetailSample::oatMilkHit().matches.size(), 2U);
  EXPECT_EQ(LibraryDetailSample::oatMilkHit().matches[1].text, "milk");

  const auto pictures = LibraryDetailSample::seriesPictures()->pictures(LibraryDetailSample::series().fileURL);
  // ASSERT stops the test here if the pictures are missing, so the dereferences below never meet
  // an empty optional.
  ASSERT_TRUE(pictures.has_value());
  ASSERT_EQ(pictures->pictures.size(), 37U);
  EXPECT_EQ(pictures->pictures.back().url.filename(), "Screenshot 37.heic");
  EXPECT_EQ(pictures->pictures.back().offset, 108);
}

TEST(LibraryDetailSampleTest, TheFactoryHandsOutTheOnePlaybackOfTheLecturesLength) {
  ManualExecutor main;
  const LibraryDetailSample sample(main, LibraryDetailSample::texts());
  EXPECT_EQ(sample.playback->duration, 754);
  // std::get throws if the factory returns another kind of detail, so this line also checks that a
  // recording gets the recording model.
  const auto detail = std::get<LibraryDetailModels::Recording>(
      sample.models->detail(LibraryDetailSample::recording(), LibraryDetailSample::spokenHit(), 1));
  // The detail must use the very playback the sample exposes, or a test driving sample.playback
  // would have no effect on the model.
  EXPECT_EQ(detail->playback(), sample.playback);
  EXPECT_EQ(sample.models->speechAsset(), sample.speechAsset);
  sample.models->close();
}

TEST(LibrarySearchSamplesTest, TheSampleSearchFindsTheLectureAndThePanelKeepsWhatItOpens) {
  const std::vector<SearchHit> yeast = LibrarySearchSample::hits("yeast", LibraryFilter::all);
  // Needs to stop the test on failure, because front() on an empty vector is undefined.
  ASSERT_FALSE(yeast.empty());
  EXPECT_EQ(yeast.front().item.id, LibraryDetailSample::recording().id);

  ManualExecutor main;
  LibrarySearchPanelSample panel(
      LibrarySearchSample(main, LibraryWindowSample::items(), LibraryDetailSample::texts(), 50), [] { return 0.0; });
  // Built by hand from the hit, with no second and no words. The check at the end compares the
  // whole hit, so the panel must pass on the one stored in the row and not rebuild it from the
  // other fields.
  const LibrarySearchRow row{.id = yeast.front().id(),
                             .item = yeast.front().item,
                             .source = yeast.front().source,
                             .second = std::nullopt,
                             .words = {},
                             .hit = yeast.front()};
  panel.model->choose(row);
  main.runUntilIdle();
  ASSERT_FALSE(panel.opened->hits.empty());
  EXPECT_EQ(panel.opened->hits.back(), yeast.front());
}

TEST(SettingsSampleTest, EveryPaneIsReadyOnGeneralWithTheShortcutsOfferedAndTheWelcomeCounted) {
  // The capture bar preview's scratch folder goes into this test's folder.
  testing::TemporaryFolder runtime;
  // The pointer from getenv may no longer be valid once the variable is changed, so the old value
  // is copied into a string first. An empty optional records that the variable was not set.
  const char* held = std::getenv("XDG_RUNTIME_DIR");
  const std::optional<std::string> before = held ? std::optional<std::string>(held) : std::nullopt;
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  // The variable is already changed by now, which has to happen before the sample is built if its
  // scratch folder is to land in the temporary one. The folder is declared earlier still, so it
  // outlives the sample.
  ManualExecutor main;
  const auto registrar = std::make_shared<FakeHotKeyRegistrar>(main);
  const SettingsSample sample(main, std::make_shared<FakeLoginItem>(), registrar, CaptureOptions{},
                              SettingsSample::version());
  main.runUntilIdle();

  EXPECT_EQ(registrar->registered().size(), 2U) << "the capture and the search shortcut";
  EXPECT_TRUE(sample.parts.about->hasLoaded());
  EXPECT_EQ(sample.parts.about->acknowledgements().get(), std::vector{ShellSample::acknowledgement()});
  // With default capture options, reading the screen text of recordings starts switched off while
  // the other two jobs start switched on.
  EXPECT_FALSE(sample.parts.library->isOn(UnderstandingJobKind::screenText));
  EXPECT_TRUE(sample.parts.library->isOn(UnderstandingJobKind::shotText));
  EXPECT_TRUE(sample.parts.library->isOn(UnderstandingJobKind::transcript));
  // The home folder is passed in so that the path can be shortened to a tilde, which keeps the
  // expected text the same on every machine.
  EXPECT_EQ(sample.parts.library->path(LibraryFolder::pictures, sample.parts.home),
            "~/Pictures/" + ProductIdentity::placeholder().name);
  EXPECT_EQ(sample.parts.selection->get(), SettingsPane::general);

  EXPECT_EQ(sample.welcomeCount(), 0);
  // Called twice to show that each request adds to the count, rather than only setting a flag.
  sample.parts.general->showWelcomeAgain();
  sample.parts.general->showWelcomeAgain();
  EXPECT_EQ(sample.welcomeCount(), 2);
  // Both stop calls come before the last run, so whatever they end can finish while the executor
  // still exists.
  sample.parts.search->stop();
  sample.bar.model->stopListeningForShortcut();
  main.runUntilIdle();
  // A variable that was unset is removed again rather than left as an empty string, so later tests
  // in the process see the earlier environment. The checks above use EXPECT because a failing
  // ASSERT would return early and skip this line.
  before ? ::setenv("XDG_RUNTIME_DIR", before->c_str(), 1) : ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace quorvel
