/*
 * Checks how the three kinds of saved capture turn into a CaptureFiling: a path, an optional
 * identifier and the facts about the item. Each test builds the expected facts by hand and
 * compares the whole filing, so a fact that should have stayed unset fails the test just as a
 * wrong one does.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "LibraryIndex/Items/CaptureFiling.h"

namespace quorvel {
namespace {

using std::chrono::system_clock;

// The odd 123 milliseconds would expose a creation date that was rounded to seconds on the way.
const system_clock::time_point someTime = system_clock::time_point(std::chrono::milliseconds(1'700'000'000'123));

TEST(CaptureFilingTest, AShotIsFiledWithoutIdentifierAndWithItsPictureFacts) {
  const SavedShotFile shot{"/p/Shot.png", someTime, 1440, 900, "Editor"};
  ItemFacts facts;
  facts.createdAt = someTime;
  facts.appName = "Editor";
  facts.pixelWidth = 1440;
  facts.pixelHeight = 900;
  EXPECT_EQ(CaptureFiling::of(shot), (CaptureFiling{"/p/Shot.png", std::nullopt, facts}));
}

TEST(CaptureFilingTest, ARecordingPassesRecoveredOnlyWhenItWasRecovered) {
  const Uuid announced = Uuid::random();
  SavedRecordingFile recording{announced, "/m/Movie.mov", someTime, 12.5, "Browser", false};
  ItemFacts facts;
  facts.createdAt = someTime;
  facts.appName = "Browser";
  facts.durationSeconds = 12.5;
  EXPECT_EQ(CaptureFiling::of(recording), (CaptureFiling{"/m/Movie.mov", announced, facts}));

  // The same recording is filed again as a recovered one without an identifier, and the filing
  // must then carry none either.
  recording.wasRecovered = true;
  recording.id = std::nullopt;
  facts.recovered = true;
  EXPECT_EQ(CaptureFiling::of(recording), (CaptureFiling{"/m/Movie.mov", std::nullopt, facts}));
}

TEST(CaptureFilingTest, ASeriesPassesItsFactsUnchangedAndRecoveredOnlyWhenTrue) {
  const Uuid id = Uuid::random();
  for (const std::optional<bool> recovered : {std::optional<bool>(), std::optional(false), std::optional(true)}) {
    const SeriesFacts seriesFacts{12, "0001.png", 5.0, "stopped", recovered};
    const SavedSeriesFolder series{id, "/p/Series", someTime, 60, 800, 600, seriesFacts};
    ItemFacts facts;
    facts.createdAt = someTime;
    facts.pixelWidth = 800;
    facts.pixelHeight = 600;
    facts.durationSeconds = 60;
    // An empty optional does not equal true, so both absent and false leave this fact unset, while
    // the series facts below keep the false as it was given.
    facts.recovered = recovered == true ? std::optional(true) : std::nullopt;
    facts.series = seriesFacts;
    EXPECT_EQ(CaptureFiling::of(series), (CaptureFiling{"/p/Series", id, facts})) << recovered.has_value();
  }
}

}  // namespace
}  // namespace quorvel
