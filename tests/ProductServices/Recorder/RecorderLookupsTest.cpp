// The recorder finds a target in the capture bar's listing while it is fresh and lists once more
// otherwise; the consent flag persists in the settings file.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "ProductServices/Recorder/LiveRecordingSettings.h"
#include "ProductServices/Recorder/RecordingLookup.h"
#include "ProductServices/Settings/LiveLibraryPreferences.h"
#include "QuorvelCore/Doubles/InMemorySettingsStorage.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

// One lookup, described by what the old listing holds, whether listing again succeeds and what the
// new listing holds.
struct LookupCase {
  const char* name;
  // How old the listing is when asked; none when nothing was listed yet.
  std::optional<std::chrono::milliseconds> age;
  bool inOldListing;
  bool listingWorks;
  bool inNewListing;
  int expectedListings;
  bool expectedFound;
};

TEST(RecordingLookup, FindsInAFreshListingAndListsOnceOtherwise) {
  // A listing is fresh up to and including 2 s. An older one is not used even if it holds the
  // target, and a fresh one that lacks it is replaced once. In the last case the new listing would
  // hold the target, but since listing failed it isn't searched.
  const LookupCase cases[] = {
      {"fresh listing holds it", 1500ms, true, true, true, 0, true},
      {"exactly 2 s old is fresh", 2000ms, true, true, true, 0, true},
      {"3 s old lists again though it holds it", 3000ms, true, true, true, 1, true},
      {"fresh listing lacks it: lists once", 500ms, false, true, true, 1, true},
      {"lacking after the new listing too", 500ms, false, true, false, 1, false},
      {"nothing listed yet", std::nullopt, false, true, true, 1, true},
      {"listing again fails", 3000ms, true, false, true, 1, false},
  };
  // A fixed time, from which each age is subtracted, so the 2 s limit is met exactly without a
  // real clock.
  const ContinuousClock::time_point now(100s);
  for (const LookupCase& each : cases) {
    SCOPED_TRACE(each.name);
    int listings = 0;
    const std::optional<ContinuousClock::time_point> listedAt =
        each.age ? std::optional(now - *each.age) : std::nullopt;
    const std::function<std::optional<int>()> in = [&]() -> std::optional<int> {
      // The count of listings made so far decides which listing is being searched: the old one at
      // 0, the new one after that.
      if (listings == 0 ? each.inOldListing : each.inNewListing) return 7;
      return std::nullopt;
    };
    const std::function<bool()> listAgain = [&] {
      // Counted before the result is known, so a failed attempt shows up as well.
      ++listings;
      return each.listingWorks;
    };
    EXPECT_EQ(RecordingLookup::find(listedAt, now, in, listAgain),
              each.expectedFound ? std::optional(7) : std::nullopt);
    EXPECT_EQ(listings, each.expectedListings);
  }
}

TEST(LiveRecordingSettings, TheConsentFlagIsFalseUntilSetAndSurvivesARestart) {
  testing::TemporaryFolder folder;
  const auto file = folder / "settings.json";
  {
    LiveRecordingSettings settings(std::make_shared<LiveLibraryPreferences>(file));
    EXPECT_FALSE(settings.consentReminderAcknowledged());
    settings.setConsentReminderAcknowledged(true);
  }
  // A second object on the same file, made after the first is gone, can know the flag only from
  // what was written to disk.
  LiveRecordingSettings settings(std::make_shared<LiveLibraryPreferences>(file));
  EXPECT_TRUE(settings.consentReminderAcknowledged());
}

TEST(LiveRecordingSettings, AValueOfAnotherKindReadsAsNotAcknowledged) {
  auto storage = std::make_shared<InMemorySettingsStorage>();
  // The integer 1 is not taken for true; only a stored flag counts as consent.
  storage->set(SettingsValue(std::int64_t{1}), LiveRecordingSettings::consentReminderAcknowledgedKey);
  EXPECT_FALSE(LiveRecordingSettings(storage).consentReminderAcknowledged());
}

}  // namespace
}  // namespace quorvel
