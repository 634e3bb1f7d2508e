/*
 * The first half checks how raw window records become a front-to-back list, with each window
 * placed on a display in that display's own coordinates. The second half feeds such lists to a
 * picker, which finds the window under a point, steps through candidates and keeps a highlight
 * while the list is replaced. Both halves share one layout of two displays, so the same straddling
 * window, (1300, 100) globally and (-140, 380) on the second display, turns up in each.
 */
#include "CaptureBar/Shots/WindowListAssembly.h"
#include "CaptureBar/Shots/WindowPicker.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "TwoDisplays.h"

namespace quorvel {
namespace {

using testing::twoDisplays;

constexpr std::int32_t ownProcess = 4242;
constexpr std::int32_t otherProcess = 77;

// The frame is in the global space with its origin at the primary display's top left. An empty
// title becomes no title, and the defaults describe an ordinary window of another process.
ReportedWindow reported(std::uint32_t id, ScreenRect quartzFrame, std::int64_t layer = 0,
                        std::int32_t process = otherProcess, std::string title = "") {
  return {WindowID{id}, quartzFrame, layer, process, "App", title.empty() ? std::nullopt : std::optional(title)};
}

std::vector<std::uint32_t> idsOf(const std::vector<ListedWindow>& windows) {
  std::vector<std::uint32_t> ids;
  for (const ListedWindow& window : windows) ids.push_back(window.id.rawValue);
  return ids;
}

// The size limit is inclusive, so 24 by 24 passes and 23.5 or 23.9 on either side fails. Other
// processes are listed on layer 0 only, while this process's windows are listed on layer 0 and
// layer 25 alike.
TEST(WindowListAssembly, ListsOnlyPlaceableWindowsOnTheirDisplays) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    ReportedWindow window;
    bool listed;
  };
  const std::vector<Case> cases{
      {"24 × 24 points", reported(1, {10, 10, 24, 24}), true},
      {"23.5 points wide", reported(1, {10, 10, 23.5, 400}), false},
      {"23.9 points high", reported(1, {10, 10, 400, 23.9}), false},
      {"another process above ordinary windows", reported(1, {10, 10, 400, 400}, 3), false},
      {"another process below ordinary windows", reported(1, {10, 10, 400, 400}, -20), false},
      {"own window on layer 0", reported(1, {10, 10, 400, 400}, 0, ownProcess), true},
      {"own panel on layer 25", reported(1, {10, 10, 400, 400}, 25, ownProcess), true},
      {"empty frame", reported(1, {10, 10, 0, 400}), false},
      {"frame not finite", reported(1, {nan, 10, 400, 400}), false},
      {"on no display", reported(1, {-2000, 10, 400, 400}), false},
      {"between the displays, touching both only at edges", reported(1, {1440, 800, 100, 100}), false},
  };
  for (const Case& c : cases) {
    // The order names window 1 each time, so whether it is listed depends on its record alone.
    const auto listed = WindowListAssembly::assemble({c.window}, {WindowID{1}}, twoDisplays(), ownProcess);
    EXPECT_EQ(listed.size(), c.listed ? 1u : 0u) << c.what;
  }
}

// All three are listed; the mark needs both this process and a layer other than 0, so window 2, on
// layer 0, stays pickable like any other.
TEST(WindowListAssembly, MarksOnlyThisApplicationsFloatingPanelsAsOwn) {
  const auto listed = WindowListAssembly::assemble(
      {reported(1, {10, 10, 100, 100}, 25, ownProcess), reported(2, {10, 10, 100, 100}, 0, ownProcess),
       reported(3, {10, 10, 100, 100}, 0, otherProcess)},
      {WindowID{1}, WindowID{2}, WindowID{3}}, twoDisplays(), ownProcess);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_TRUE(listed[0].isOwn);
  EXPECT_FALSE(listed[1].isOwn);
  EXPECT_FALSE(listed[2].isOwn);
}

TEST(WindowListAssembly, FollowsTheFrontToBackOrderOncePerWindow) {
  const std::vector<ReportedWindow> report{
      reported(1, {10, 10, 100, 100}, 0, otherProcess, "first record"),
      reported(2, {10, 10, 100, 100}),
      reported(1, {500, 500, 100, 100}, 0, otherProcess, "second record"),
      reported(3, {10, 10, 100, 100}),
      reported(4, {10, 10, 10, 10}),
  };
  // 4 is dropped (too small) yet stays taken; 9 has no record; 3 is not on screen.
  const std::vector<WindowID> order{WindowID{2}, WindowID{9}, WindowID{4}, WindowID{1}, WindowID{2}, WindowID{4}};
  // Of the two records for window 1 the first wins, hence the title and the frame at (10, 10)
  // instead of (500, 500). The result follows the order list, not the order of the records, and
  // the repeated 2 is ignored.
  const auto listed = WindowListAssembly::assemble(report, order, twoDisplays(), ownProcess);
  EXPECT_EQ(idsOf(listed), (std::vector<std::uint32_t>{2, 1}));
  EXPECT_EQ(listed[1].title, "first record");
  EXPECT_EQ(listed[1].frame, (ScreenRect{10, 10, 100, 100}));
  EXPECT_EQ(listed[1].display, DisplayID{1});
}

TEST(WindowListAssembly, PlacesAWindowOnTheDisplayHoldingMostOfIt) {
  // (1300, 100, 400, 300) in the quartzGlobal space: 140 points wide on the primary, 260 on the second display.
  const auto listed =
      WindowListAssembly::assemble({reported(5, {1300, 100, 400, 300}), reported(6, {1500, -200, 300, 200})},
                                   {WindowID{5}, WindowID{6}}, twoDisplays(), ownProcess);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].display, DisplayID{2});
  // The second display's corner lies at (1440, -280), so x is 1300 - 1440 = -140 and y is 100 +
  // 280 = 380. A negative origin is kept, not clipped.
  EXPECT_EQ(listed[0].frame, (ScreenRect{-140, 380, 400, 300}));
  EXPECT_EQ(listed[1].display, DisplayID{2});
  // By the same shift, 1500 - 1440 = 60 and -200 + 280 = 80.
  EXPECT_EQ(listed[1].frame, (ScreenRect{60, 80, 300, 200}));
  EXPECT_EQ(listed[0].appName, "App");
  EXPECT_EQ(listed[0].title, std::nullopt);
}

// Here the frame is local to the given display, unlike the global frame that reported takes.
ListedWindow listed(std::uint32_t id, ScreenRect frame, std::uint32_t display = 1, bool isOwn = false) {
  return {WindowID{id}, frame, DisplayID{display}, "App", std::nullopt, isOwn};
}

std::optional<std::uint32_t> highlightedID(const WindowPicker& picker) {
  if (!picker.highlighted()) return std::nullopt;
  return picker.highlighted()->id.rawValue;
}

TEST(WindowPicker, HitsTheFrontmostWindowThatIsNotOwn) {
  // The list runs front to back, so the own window 1 covers window 2, which in turn covers part of
  // window 3. Window 4 belongs to the second display but reaches 140 points into the first.
  WindowPicker picker({listed(1, {0, 0, 500, 500}, 1, true), listed(2, {100, 100, 200, 100}),
                       listed(3, {0, 0, 1000, 800}), listed(4, {-140, 380, 400, 300}, 2)},
                      twoDisplays());
  struct Case {
    const char* what;
    ScreenPoint point;
    DisplayID display;
    std::optional<std::uint32_t> hit;
  };
  // Window 2 spans 100 to 300 across and 100 to 200 down, with the far edges left out, so x = 300
  // or y = 200 falls through to window 3. The point (1400, 150) becomes (-40, 430) on the second
  // display, inside window 4.
  const std::vector<Case> cases{
      {"own panel in front is passed over", {50, 50}, DisplayID{1}, 3},
      {"left and top edges belong to the window", {100, 100}, DisplayID{1}, 2},
      {"right edge does not", {300, 150}, DisplayID{1}, 3},
      {"bottom edge does not", {150, 200}, DisplayID{1}, 3},
      {"a window listed on another display", {1400, 150}, DisplayID{1}, 4},
      {"nothing there", {1200, 850}, DisplayID{1}, std::nullopt},
      {"display not in the layout", {50, 50}, DisplayID{9}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto hit = picker.topmostWindow(c.point, c.display);
    EXPECT_EQ(hit ? std::optional(hit->id.rawValue) : std::nullopt, c.hit) << c.what;
    // Moving the pointer must agree with the plain query, and a miss has to clear the highlight
    // left by the case before.
    picker.pointerMoved(c.point, c.display);
    EXPECT_EQ(highlightedID(picker), c.hit) << c.what;
  }
  // The last case highlighted nothing, so window 2 is highlighted first to give pointerLeft
  // something to clear.
  picker.pointerMoved({150, 150}, DisplayID{1});
  picker.pointerLeft();
  EXPECT_EQ(picker.highlighted(), std::nullopt);
}

TEST(WindowPicker, StepsThroughTheWindowsThatAreNotOwnAndWraps) {
  WindowPicker picker({listed(1, {0, 0, 50, 50}), listed(2, {0, 0, 50, 50}, 1, true), listed(3, {0, 0, 50, 50}),
                       listed(4, {0, 0, 50, 50})},
                      twoDisplays());
  // With no highlight, a backward step starts at the last window and a forward one at the first.
  // From 4 forward wraps to 1, and the next step skips the own window 2 and lands on 3.
  EXPECT_TRUE(picker.step(false));
  EXPECT_EQ(highlightedID(picker), 4u);
  EXPECT_TRUE(picker.step(true));
  EXPECT_EQ(highlightedID(picker), 1u);
  EXPECT_TRUE(picker.step(true));
  EXPECT_EQ(highlightedID(picker), 3u);
  EXPECT_TRUE(picker.step(false));
  EXPECT_EQ(highlightedID(picker), 1u);
  EXPECT_TRUE(picker.step(false));
  EXPECT_EQ(highlightedID(picker), 4u);

  picker.pointerLeft();
  EXPECT_TRUE(picker.step(true));
  EXPECT_EQ(highlightedID(picker), 1u);

  // A single candidate wraps onto itself, and the step still counts as taken.
  WindowPicker single({listed(5, {0, 0, 50, 50})}, twoDisplays());
  EXPECT_TRUE(single.step(true));
  EXPECT_TRUE(single.step(true));
  EXPECT_EQ(highlightedID(single), 5u);

  // Neither a list of own windows nor an empty picker has a candidate, so a step returns false and
  // leaves the whole picker equal to its copy.
  for (WindowPicker idle : {WindowPicker({listed(2, {0, 0, 50, 50}, 1, true)}, twoDisplays()), WindowPicker()}) {
    const WindowPicker before = idle;
    EXPECT_FALSE(idle.step(true));
    EXPECT_FALSE(idle.step(false));
    EXPECT_EQ(idle, before);
  }
}

TEST(WindowPicker, ReplacingTheListCarriesTheHighlightByIdentifier) {
  WindowPicker picker({listed(1, {0, 0, 50, 50}), listed(2, {100, 0, 50, 50})}, twoDisplays());
  picker.pointerMoved({110, 10}, DisplayID{1});
  ASSERT_EQ(highlightedID(picker), 2u);

  // Window 2 moves from second to first place and gets a new frame. The highlight follows the
  // identifier, and its frame is the one from the new list.
  picker.replace({listed(2, {300, 300, 80, 80}), listed(1, {0, 0, 50, 50})}, twoDisplays());
  ASSERT_EQ(highlightedID(picker), 2u);
  EXPECT_EQ(picker.highlighted()->frame, (ScreenRect{300, 300, 80, 80}));
  EXPECT_EQ(picker.windows().size(), 2u);

  // Once window 2 is marked own it can no longer be highlighted, and the highlight is dropped, not
  // moved to another window.
  picker.replace({listed(2, {300, 300, 80, 80}, 1, true)}, twoDisplays());
  EXPECT_EQ(picker.highlighted(), std::nullopt);
  picker.replace({listed(1, {0, 0, 50, 50})}, twoDisplays());
  EXPECT_EQ(picker.highlighted(), std::nullopt);
}

// A frame is converted through the global space: -140 + 1440 = 1300 and 380 - 280 = 100. Without
// real overlap there is no frame, so window 6, which starts right at the edge x = 1440, gets none
// even on the display it is listed on.
TEST(WindowPicker, FrameOnADisplayIsUnclippedWhileItOverlaps) {
  const WindowPicker picker({}, twoDisplays());
  const ListedWindow straddling = listed(4, {-140, 380, 400, 300}, 2);
  EXPECT_EQ(picker.frame(straddling, DisplayID{2}), (ScreenRect{-140, 380, 400, 300}));
  EXPECT_EQ(picker.frame(straddling, DisplayID{1}), (ScreenRect{1300, 100, 400, 300}));
  EXPECT_EQ(picker.frame(listed(5, {10, 10, 100, 100}, 2), DisplayID{1}), std::nullopt);
  EXPECT_EQ(picker.frame(listed(6, {1440, 10, 100, 100}, 1), DisplayID{1}), std::nullopt);
  EXPECT_EQ(picker.frame(straddling, DisplayID{9}), std::nullopt);
}

}  // namespace
}  // namespace quorvel
