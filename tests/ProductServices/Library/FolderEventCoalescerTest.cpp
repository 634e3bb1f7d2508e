/*
 * Steps a FolderEventCoalescer through made-up times and checks when it says that a change should
 * be told. The first change after a quiet spell is told at once, and those that follow within the
 * latency are gathered and told together by a later check. Times are passed in, so no test sleeps.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ProductServices/Library/FolderEventCoalescer.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using TimePoint = FolderEventCoalescer::TimePoint;

TEST(FolderEventCoalescerTest, TellsTheFirstChangeAtOnceAndGathersTheRestForTheLatency) {
  // Each step: a change arriving (true) or a check for due changes (false), at a time in ms; and
  // whether something is told.
  struct Step {
    bool change;
    int at;
    bool told;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // In the burst the wait runs from the telling at 0, not from the last change at 300, so it is
  // due at 500 and not at 499. A telling by a check starts a new wait as well: told at 500, the
  // change at 600 is due at 1000.
  const Case cases[] = {
      {"quiet start", {{true, 0, true}, {false, 0, false}}},
      {"burst",
       {{true, 0, true},
        {true, 100, false},
        {true, 300, false},
        {false, 499, false},
        {false, 500, true},
        {false, 900, false}}},
      {"after a quiet spell", {{true, 0, true}, {true, 500, true}, {true, 1200, true}}},
      {"gathered, then quiet", {{true, 0, true}, {true, 10, false}, {false, 700, true}, {true, 1300, true}}},
      {"gathered, then soon again",
       {{true, 0, true},
        {true, 10, false},
        {false, 500, true},
        {true, 600, false},
        {false, 999, false},
        {false, 1000, true}}},
  };
  for (const Case& c : cases) {
    FolderEventCoalescer coalescer(500ms);
    for (const Step& step : c.steps) {
      const TimePoint now{std::chrono::milliseconds(step.at)};
      const bool told = step.change ? coalescer.arrived(now) : coalescer.takeDue(now);
      EXPECT_EQ(told, step.told) << c.name << " at " << step.at;
    }
  }
}

TEST(FolderEventCoalescerTest, SaysWhenGatheredChangesAreDue) {
  FolderEventCoalescer coalescer(500ms);
  EXPECT_EQ(coalescer.dueAt(), std::nullopt);
  coalescer.arrived(TimePoint(1s));
  // The first change was told at once, so nothing is gathered and nothing is due.
  EXPECT_EQ(coalescer.dueAt(), std::nullopt);
  coalescer.arrived(TimePoint(1s + 200ms));
  // Told at 1 s plus the latency of 500 ms gives 1.5 s, although the gathered change came at 1.2
  // s.
  EXPECT_EQ(coalescer.dueAt(), TimePoint(1s + 500ms));
  coalescer.takeDue(TimePoint(1s + 500ms));
  // Taking the gathered changes clears the due time.
  EXPECT_EQ(coalescer.dueAt(), std::nullopt);
}

}  // namespace
}  // namespace quorvel
