/*
 * Checks how a list of items is cut into day sections and how the arrow keys step through them.
 * Sections are half-open runs of positions in the given list, split by the calendar's local days
 * and titled relative to a passed-in current time. The move tests use such sections directly,
 * because each day starts its own rows.
 */
#include "ProductUI/Models/Library/LibrarySection.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../LibrarySamples.h"
#include "ProductUI/Models/Library/LibraryMove.h"

namespace quorvel {
namespace {

using samples::at;

// Keeps the order given, which the sectioning relies on, and numbers the items from 1.
std::vector<SharedLibraryItem> createdAt(const std::vector<std::int64_t>& seconds) {
  std::vector<SharedLibraryItem> items;
  for (std::size_t index = 0; index < seconds.size(); ++index) {
    items.push_back(std::make_shared<const LibraryItem>(
        samples::item(static_cast<std::uint16_t>(index + 1), LibraryItemKind::screenshot, seconds[index])));
  }
  return items;
}

std::vector<std::pair<std::size_t, std::size_t>> runs(const std::vector<LibrarySection>& sections) {
  std::vector<std::pair<std::size_t, std::size_t>> result;
  for (const auto& section : sections) result.emplace_back(section.begin, section.end);
  return result;
}

// 2024-03-15 12:00 UTC, a Friday.
constexpr std::int64_t noon = 1'710'504'000;
constexpr std::int64_t hour = 3600;
// Time zone and current time are passed in, so the results don't depend on the machine.
const Calendar utc{"UTC"};

TEST(LibrarySections, DaysStartAtLocalMidnight) {
  // 23:59 and 00:01 of the next day, in UTC.
  const auto items = createdAt({noon + 12 * hour + 60, noon + 12 * hour - 60});
  EXPECT_EQ(runs(daySections(items, utc, at(noon))),
            (std::vector<std::pair<std::size_t, std::size_t>>{{0, 1}, {1, 2}}));
  // Both fall on the 15th in New York.
  EXPECT_EQ(runs(daySections(items, Calendar{"America/New_York"}, at(noon))),
            (std::vector<std::pair<std::size_t, std::size_t>>{{0, 2}}));
  EXPECT_TRUE(daySections({}, utc, at(noon)).empty());
}

// Only neighbours are grouped: today appears twice because yesterday stands between, and joining
// the two would break the runs of positions. A day in the future gets its date.
TEST(LibrarySections, TitlesSayTodayYesterdayOrTheDayAndRunsAreNeverMerged) {
  const std::int64_t yesterday = noon - 24 * hour;
  const std::int64_t tomorrow = noon + 24 * hour;
  const std::int64_t older = noon - 5 * 24 * hour;
  const auto sections = daySections(createdAt({tomorrow, noon, yesterday, noon, older}), utc, at(noon));
  ASSERT_EQ(sections.size(), 5u);
  // The samples are at noon, so 12 hours earlier is the midnight that starts their day.
  EXPECT_EQ(sections[0].title, LibraryDayTitle::date(at(tomorrow - 12 * hour)));
  EXPECT_EQ(sections[1].title, LibraryDayTitle::today());
  EXPECT_EQ(sections[2].title, LibraryDayTitle::yesterday());
  EXPECT_EQ(sections[3].title, LibraryDayTitle::today());
  EXPECT_EQ(sections[4].title, LibraryDayTitle::date(at(older - 12 * hour)));
  EXPECT_EQ(sections[4].day, at(older - 12 * hour));
}

TEST(LibrarySections, ADayOfAClockChangeIsOneSection) {
  // 2024-03-31 in Berlin lasts 23 hours: 00:30 (+01:00) and 23:30 (+02:00).
  const std::int64_t early = 1'711'841'400;
  const std::int64_t late = early + 22 * hour;
  // The two are 22 hours apart, though the clock shows 23. The section must start at the local
  // midnight, 30 minutes before the early one, which a fixed offset taken from the later time
  // would miss.
  const auto sections = daySections(createdAt({late, early}), Calendar{"Europe/Berlin"}, at(late));
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0].day, at(early - 30 * 60));
  EXPECT_EQ(sections[0].title, LibraryDayTitle::today());
}

// With three columns the rows are 0–2, 3–4 and 5–7. Up and down keep the column and are cut to the
// end of a shorter row, so both 2 down and 7 up give 4. Left and right cross from one day to the
// next. No value means there is nowhere to go, also for a start beyond the last item.
TEST(LibraryMoveIndex, StepsThroughRowsOfDaySections) {
  const std::vector<LibrarySection> sections{{at(2), LibraryDayTitle::today(), 0, 5},
                                             {at(1), LibraryDayTitle::yesterday(), 5, 8}};
  struct Case {
    LibraryMove move;
    std::size_t from;
    std::optional<std::size_t> to;
  };
  const std::vector<Case> cases{
      {LibraryMove::down, 1, 4},  {LibraryMove::down, 2, 4}, {LibraryMove::down, 4, 6},  {LibraryMove::down, 6, {}},
      {LibraryMove::up, 6, 4},    {LibraryMove::up, 7, 4},   {LibraryMove::up, 3, 0},    {LibraryMove::up, 1, {}},
      {LibraryMove::right, 4, 5}, {LibraryMove::left, 5, 4}, {LibraryMove::left, 0, {}}, {LibraryMove::right, 7, {}},
      {LibraryMove::down, 9, {}},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(index(each.move, each.from, 3, sections), each.to) << static_cast<int>(each.move) << " " << each.from;
  }
  // Fewer than one column counts as one, so up and down move by a single item.
  EXPECT_EQ(index(LibraryMove::down, 1, 0, sections), 2u);
  EXPECT_EQ(index(LibraryMove::up, 1, -4, sections), 0u);
}

}  // namespace
}  // namespace quorvel
