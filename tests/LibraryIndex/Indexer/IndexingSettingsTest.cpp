/*
 * Holds the in-memory and the stored indexing settings to the same questions: which kinds are
 * switched on, and which transcript language is set. Both start with every kind on and no
 * language. They differ on an empty language, which the in-memory settings keep and the stored
 * settings treat as none. The stored tests also look into the storage itself, since its keys and
 * value types must stay readable between runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "LibraryIndex/Doubles/InMemoryIndexingSettings.h"
#include "LibraryIndex/Indexer/StoredIndexingSettings.h"
#include "QuorvelCore/Doubles/InMemorySettingsStorage.h"

namespace quorvel {
namespace {

using Kind = UnderstandingJobKind;

// Asks about each kind in turn, so one comparison also catches a switch that changed a kind it
// should have left alone.
std::set<Kind> kindsOn(const IndexingSettings& settings) {
  std::set<Kind> on;
  for (Kind kind : allUnderstandingJobKinds) {
    if (settings.isIndexingOn(kind)) on.insert(kind);
  }
  return on;
}

const std::set<Kind> everyKind(allUnderstandingJobKinds.begin(), allUnderstandingJobKinds.end());

TEST(InMemoryIndexingSettingsTest, StartsAsMadeAndKeepsTheOffKindsAsASet) {
  const InMemoryIndexingSettings fresh;
  EXPECT_EQ(kindsOn(fresh), everyKind);
  EXPECT_EQ(fresh.transcriptLanguage(), std::nullopt);

  // The set passed in names the kinds that are off, so the other three are expected to be on.
  InMemoryIndexingSettings settings({Kind::screenText}, "de-DE");
  EXPECT_EQ(kindsOn(settings), (std::set{Kind::shotText, Kind::transcript, Kind::seriesText}));
  EXPECT_EQ(settings.transcriptLanguage(), "de-DE");

  // `set` takes the kind first and `setIndexing` the switch first. Switching off twice must be
  // undone by switching on once, which a count of switches would fail.
  settings.set(Kind::transcript, false);
  settings.setIndexing(false, Kind::transcript);
  EXPECT_FALSE(settings.isIndexingOn(Kind::transcript));
  settings.set(Kind::transcript, true);
  settings.setIndexing(true, Kind::screenText);
  EXPECT_EQ(kindsOn(settings), everyKind);
}

TEST(InMemoryIndexingSettingsTest, KeepsTheLanguageUnchangedEmptyTextIncluded) {
  InMemoryIndexingSettings settings({}, "en-US");
  // Empty text is a value here and differs from `nullopt`; the stored settings remove their key
  // instead.
  settings.setTranscriptLanguage("");
  EXPECT_EQ(settings.transcriptLanguage(), std::optional<std::string>(""));
  settings.setTranscriptLanguage(std::nullopt);
  EXPECT_EQ(settings.transcriptLanguage(), std::nullopt);
}

class StoredIndexingSettingsTest : public ::testing::Test {
 protected:
  // Declared before `settings`, whose initialiser uses it; members are initialised in the order of
  // declaration.
  std::shared_ptr<InMemorySettingsStorage> storage = std::make_shared<InMemorySettingsStorage>();
  StoredIndexingSettings settings{storage};
};

TEST_F(StoredIndexingSettingsTest, EmptyPreferencesHaveEveryKindOnAndNoLanguage) {
  EXPECT_EQ(kindsOn(settings), everyKind);
  EXPECT_EQ(settings.transcriptLanguage(), std::nullopt);
  // Reading the defaults must not write them.
  EXPECT_TRUE(storage->keys().empty());
}

TEST_F(StoredIndexingSettingsTest, KeepsEachSwitchUnderItsKeyWithSeriesSharingTheScreenshotSwitch) {
  // Switching off the series kind writes the screenshot key, so both kinds go off together.
  settings.setIndexing(false, Kind::seriesText);
  EXPECT_EQ(kindsOn(settings), (std::set{Kind::transcript, Kind::screenText}));
  EXPECT_EQ(storage->boolValue("library.indexing.shotText"), false);

  settings.setIndexing(true, Kind::shotText);
  settings.setIndexing(false, Kind::transcript);
  settings.setIndexing(false, Kind::screenText);
  EXPECT_EQ(kindsOn(settings), (std::set{Kind::shotText, Kind::seriesText}));
  // Three keys serve four kinds. They come back in alphabetical order, not in the order of
  // writing, and the screenshot key stays although its switch is on again.
  EXPECT_EQ(storage->keys(), (std::vector<std::string>{"library.indexing.screenText", "library.indexing.shotText",
                                                       "library.indexing.transcript"}));
}

TEST_F(StoredIndexingSettingsTest, OnlyABooleanTurnsASwitchOff) {
  // Neither the integer 0 nor the text "false" counts as off; only a stored boolean false does, as
  // the last step shows.
  storage->set(SettingsValue(std::int64_t{0}), "library.indexing.transcript");
  storage->set(SettingsValue(std::string("false")), "library.indexing.screenText");
  EXPECT_EQ(kindsOn(settings), everyKind);
  storage->set(SettingsValue(false), "library.indexing.transcript");
  EXPECT_FALSE(settings.isIndexingOn(Kind::transcript));
}

TEST_F(StoredIndexingSettingsTest, AnEmptyOrAbsentLanguageRemovesTheKey) {
  settings.setTranscriptLanguage("fr-FR");
  EXPECT_EQ(storage->stringValue("library.transcriptLanguage"), "fr-FR");
  // A second object over the same storage finds the language, so it is not merely remembered by
  // the first.
  EXPECT_EQ(StoredIndexingSettings(storage).transcriptLanguage(), "fr-FR");

  settings.setTranscriptLanguage("");
  EXPECT_TRUE(storage->keys().empty());
  EXPECT_EQ(settings.transcriptLanguage(), std::nullopt);

  settings.setTranscriptLanguage("fr-FR");
  settings.setTranscriptLanguage(std::nullopt);
  EXPECT_TRUE(storage->keys().empty());
}

TEST_F(StoredIndexingSettingsTest, ALanguageStoredInAnotherFormReadsAsNone) {
  // Written straight to the storage, since the setter would remove the key for empty text and
  // cannot write a number.
  for (const SettingsValue& stored : {SettingsValue(std::string()), SettingsValue(std::int64_t{1})}) {
    storage->set(stored, "library.transcriptLanguage");
    EXPECT_EQ(settings.transcriptLanguage(), std::nullopt);
  }
}

}  // namespace
}  // namespace quorvel
