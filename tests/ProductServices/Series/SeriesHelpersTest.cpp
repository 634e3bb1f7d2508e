/*
 * Tests three small helpers of a screenshot series: keeping the computer awake, remembering an
 * acknowledged reminder, and measuring free space. The first runs against a counting fake, the
 * other two against temporary folders.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProductServices/Series/LiveFreeSpace.h"
#include "ProductServices/Series/LiveSeriesSettings.h"
#include "ProductServices/Series/LiveSeriesWakefulness.h"
#include "ProductServices/Settings/LiveLibraryPreferences.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

using testing::TemporaryFolder;

class CountingInhibitor final : public SleepInhibiting {
 public:
  std::optional<std::uint32_t> inhibit(const std::string& name) override {
    names.push_back(name);
    ++held;
    // Hands out 1, 2, 3 and so on, because names grows with each call and never shrinks; `held`
    // alone falls on release.
    return static_cast<std::uint32_t>(names.size());
  }
  void release(std::uint32_t) override { --held; }

  std::vector<std::string> names;
  int held = 0;
};

TEST(LiveSeriesWakefulnessTest, HoldsOneAssertionNamedAfterTheProductFromBeginToEnd) {
  const auto inhibitor = std::make_shared<CountingInhibitor>();
  ProductIdentity identity = ProductIdentity::placeholder();
  identity.name = "Quorvel";
  LiveSeriesWakefulness wakefulness(identity, inhibitor);
  // A release here would take `held` to -1, and the check for 1 after begin would then see 0.
  wakefulness.end();
  EXPECT_EQ(inhibitor->names.size(), 0u) << "end without begin";
  wakefulness.begin();
  // A repeated begin must not inhibit again, or one end would leave the computer held awake.
  wakefulness.begin();
  EXPECT_EQ(inhibitor->names, std::vector<std::string>{"Quorvel screenshot series"});
  EXPECT_EQ(inhibitor->held, 1);
  wakefulness.end();
  wakefulness.end();
  EXPECT_EQ(inhibitor->held, 0);
  wakefulness.begin();
  EXPECT_EQ(inhibitor->held, 1) << "held again for the next series";
}

TEST(LiveSeriesSettingsTest, TheReminderStaysAcknowledgedInLaterRuns) {
  const TemporaryFolder folder;
  const auto file = folder / "settings.json";
  // Each step opens the settings file through a new preferences object, as a later run would, so
  // the answer has to come from the file.
  EXPECT_FALSE(LiveSeriesSettings(std::make_shared<LiveLibraryPreferences>(file)).loadReminderAcknowledged());
  LiveSeriesSettings(std::make_shared<LiveLibraryPreferences>(file)).saveReminderAcknowledged();
  const auto later = std::make_shared<LiveLibraryPreferences>(file);
  EXPECT_TRUE(LiveSeriesSettings(later).loadReminderAcknowledged());
  EXPECT_EQ(later->boolValue("series.reminderAcknowledged"), true);
}

TEST(LiveFreeSpaceTest, AFolderNotMadeYetAnswersForItsVolume) {
  const TemporaryFolder folder;
  LiveFreeSpace freeSpace;
  // Neither folder level exists yet. The amount differs between machines, so only the presence of
  // an answer is checked.
  EXPECT_TRUE(freeSpace.availableBytes(folder / "Series 1" / "deeper").has_value());
}

}  // namespace
}  // namespace quorvel
