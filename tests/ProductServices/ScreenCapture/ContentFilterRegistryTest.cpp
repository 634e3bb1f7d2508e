/*
 * Parks capture filters under identifiers and checks what the registry still holds afterwards.
 * Reading a filter leaves it in place, and parking under a known identifier replaces the old
 * filter. The table is bounded: a park that finds it full clears it first, so only the newest
 * filter remains.
 */
#include "ProductServices/ScreenCapture/ContentFilterRegistry.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel {
namespace {

ContentFilter registryWindowFilter(std::uint32_t window) { return {ContentFilter::Window{WindowID{window}, 42}, {}}; }

// The filter under `ids[index]` is for window `index + 1`, which lets a test work out what each
// identifier should still hold.
std::vector<Uuid> registryParkedFilters(ContentFilterRegistry& registry, std::size_t count) {
  std::vector<Uuid> ids;
  for (std::size_t index = 0; index < count; ++index) {
    ids.push_back(Uuid::random());
    registry.park(registryWindowFilter(static_cast<std::uint32_t>(index + 1)), ids.back());
  }
  return ids;
}

TEST(ContentFilterRegistryTest, AFilterStaysParkedAfterItIsTaken) {
  ContentFilterRegistry registry;
  const Uuid id = Uuid::random();
  EXPECT_EQ(registry.filter(id), std::nullopt);
  const ContentFilter display{ContentFilter::Display{DisplayFilter{{}, {7, 9}}, {WindowID{5}}},
                              CaptureRect{1, 2, 30, 40}};
  registry.park(display, id);
  EXPECT_EQ(registry.filter(id), display);
  EXPECT_EQ(registry.filter(id), display);
}

TEST(ContentFilterRegistryTest, ParkingUnderAKnownIdentifierReplacesWithoutGrowingBelowTheBound) {
  ContentFilterRegistry registry;
  const std::vector<Uuid> ids = registryParkedFilters(registry, ContentFilterRegistry::capacity - 1);
  // The table is one short of full. Replacing must leave that count alone, so that the new
  // identifier on the next line takes the last place without clearing the others.
  registry.park(registryWindowFilter(100), ids.front());
  registry.park(registryWindowFilter(101), Uuid::random());
  EXPECT_EQ(registry.filter(ids.front()), registryWindowFilter(100));
  for (std::size_t index = 1; index < ids.size(); ++index) {
    EXPECT_EQ(registry.filter(ids[index]), registryWindowFilter(static_cast<std::uint32_t>(index + 1)));
  }
}

TEST(ContentFilterRegistryTest, AParkIntoAFullTableLeavesOnlyTheNewFilter) {
  for (const bool sameIdentifier : {false, true}) {
    ContentFilterRegistry registry;
    const std::vector<Uuid> ids = registryParkedFilters(registry, ContentFilterRegistry::capacity);
    // A full table is cleared even when the identifier is already in it and no extra place would
    // be needed.
    const Uuid newID = sameIdentifier ? ids.back() : Uuid::random();
    registry.park(registryWindowFilter(200), newID);
    EXPECT_EQ(registry.filter(newID), registryWindowFilter(200));
    for (const Uuid& id : ids) {
      if (id != newID) {
        EXPECT_EQ(registry.filter(id), std::nullopt) << sameIdentifier;
      }
    }
  }
}

}  // namespace
}  // namespace quorvel
