/*
 * Feeds recorded key events to KeyRepeatFilter and counts the presses it lets through, then checks
 * how PressStamp turns an event's server time into seconds. Both work on plain numbers, so neither
 * needs a display or a clock.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ProductServices/Keys/KeyRepeatFilter.h"
#include "ProductServices/Keys/PressStamp.h"

namespace quorvel {
namespace {

struct KeyEvent {
  bool press = true;
  std::uint8_t keycode = 14;
  std::uint32_t time = 0;
};

// How many presses of a key sequence count.
int countedPresses(bool detectableRepeat, const std::vector<KeyEvent>& events) {
  // A new filter for each sequence, so no key is still held from the one before.
  KeyRepeatFilter filter(detectableRepeat);
  int counted = 0;
  for (const KeyEvent& event : events) {
    if (!event.press) {
      // A release is never counted, but the filter needs its time to judge the press that may
      // follow.
      filter.released(event.keycode, event.time);
    } else if (filter.pressCounts(event.keycode, event.time)) {
      ++counted;
    }
  }
  return counted;
}

TEST(KeyRepeatFilter, AHeldKeyCountsOnceWhicheverWayTheServerRepeatsIt) {
  struct Case {
    const char* what;
    bool detectable;
    std::vector<KeyEvent> events;
    int counted;
  };
  // A server without detectable repeat sends a release and a press with equal times, as at 40 and
  // 70 in the second row, so only the press at 10 counts. In the third row the times 20 and 30
  // differ, which makes the second press a real one. Equal times on different keys, 14 and 15, are
  // no repeat either.
  const std::vector<Case> cases{
      {"presses until one release", true, {{true, 14, 10}, {true, 14, 40}, {true, 14, 70}, {false, 14, 90}}, 1},
      {"repeats as release and press at one time",
       false,
       {{true, 14, 10}, {false, 14, 40}, {true, 14, 40}, {false, 14, 70}, {true, 14, 70}, {false, 14, 90}},
       1},
      {"two separate presses", false, {{true, 14, 10}, {false, 14, 20}, {true, 14, 30}, {false, 14, 40}}, 2},
      {"a release and press at one time of another key",
       false,
       {{true, 14, 10}, {false, 14, 40}, {true, 15, 40}, {false, 15, 50}},
       2},
      {"a press again after the final release",
       true,
       {{true, 14, 10}, {true, 14, 20}, {false, 14, 30}, {true, 14, 40}},
       2},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(countedPresses(test.detectable, test.events), test.counted) << test.what;
  }
}

TEST(PressStamp, TakesOffABelievableLagOnly) {
  struct Case {
    std::uint32_t nowMilliseconds;
    std::uint32_t eventTime;
    double stamped;
  };
  const double now = 100;
  // 50,000 − 49,700 is 300 ms, so 100 becomes 99.7. Lags of 7 s and below zero aren't believed and
  // leave 100. In the last row the event came 100 ms before the 32-bit counter wrapped and now is
  // 200 ms after it, again 300 ms.
  const std::vector<Case> cases{
      {50'000, 49'700, 99.7},          // 0.3 s late
      {50'000, 50'000, 100},           // at once
      {50'000, 43'000, 100},           // 7 s late
      {50'000, 50'300, 100},           // stamped after now
      {200, 0xFFFF'FFFFU - 99, 99.7},  // across the counter's wrap
  };
  for (const Case& test : cases) {
    EXPECT_NEAR(PressStamp::pressSeconds(now, test.nowMilliseconds, test.eventTime), test.stamped, 1e-9)
        << test.nowMilliseconds << " " << test.eventTime;
  }
}

}  // namespace
}  // namespace quorvel
