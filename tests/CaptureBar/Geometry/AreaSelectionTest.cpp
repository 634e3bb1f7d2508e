/*
 * Drives a rectangle selection through pointer and keyboard calls and checks the state they leave.
 * A press picks the gesture (drawing, resizing or moving), drags reshape or shift the rectangle
 * under it, and the release ends it; nudges take effect only once no gesture is running.
 * Coordinates are points in a display's own space with y growing downwards, and the primary
 * display's scale of 2 puts edges on a grid of half points. The later tests cover the loupe around
 * the pointer's device pixel and a square grid of optional colours.
 */
#include "CaptureBar/Geometry/AreaSelection.h"
#include "CaptureBar/Geometry/Magnifier.h"

#include <gtest/gtest.h>

#include <vector>

#include "TwoDisplays.h"

namespace quorvel {
namespace {

using Handle = AreaSelection::Handle;
using Direction = AreaSelection::Direction;
using NudgeMode = AreaSelection::NudgeMode;
using testing::primaryDisplay;
using testing::secondDisplay;

// A selection on the primary display (1440 × 900 at scale 2) with the rectangle already drawn.
AreaSelection drawn(ScreenRect rect) {
  // Goes through select, so the rectangle is clipped and snapped first. No gesture is left
  // running, which makes the result ready for a press or a nudge.
  AreaSelection selection;
  selection.select(rect, primaryDisplay());
  return selection;
}

AreaSelection dragged(ScreenPoint from, ScreenPoint to) {
  // The pointer stays down on return, so the selection is still being drawn.
  AreaSelection selection;
  selection.pointerDown(from, primaryDisplay());
  selection.pointerDragged(to);
  return selection;
}

TEST(AreaSelection, DrawingSpansThePressAndTheSnappedPointer) {
  EXPECT_EQ(dragged({100, 100}, {40, 160}).rect, (ScreenRect{40, 100, 60, 60}));
  // 100.3 points is 200.6 pixels, which rounds to 201 and comes back as 100.5: a rectangle one
  // pixel on each side.
  EXPECT_EQ(dragged({100, 100}, {100.3, 100.3}).rect, (ScreenRect{100, 100, 0.5, 0.5}));
  EXPECT_EQ(dragged({1400, 800}, {2000, 1000}).rect, (ScreenRect{1400, 800, 40, 100}));
  EXPECT_EQ(dragged({10, 10}, {-50, -50}).rect, (ScreenRect{0, 0, 10, 10}));

  AreaSelection back = dragged({100, 100}, {140, 140});
  // 100.1 snaps back onto the press at 100. With no extent left the rectangle is absent rather
  // than zero-sized.
  back.pointerDragged({100.1, 100.1});
  EXPECT_EQ(back.rect, std::nullopt);
  EXPECT_EQ(back.pointer, (ScreenPoint{100, 100}));

  AreaSelection click;
  click.pointerDown({100, 100}, primaryDisplay());
  click.pointerUp();
  EXPECT_EQ(click.rect, std::nullopt);
  EXPECT_EQ(click.gesture, AreaSelection::Gesture{AreaSelection::None{}});
  EXPECT_FALSE(click.isComplete());
}

TEST(AreaSelection, PressesTakeHandlesMoveOrStartAnew) {
  struct Case {
    const char* what;
    ScreenRect rect;
    ScreenPoint press;
    AreaSelection::Gesture expected;
    bool keepsRect;
  };
  // In the first case the press is 2 across and 4 up or down from both the top-left corner (100,
  // 100) and the top midpoint (104, 100), so distance can't decide and the corner is preferred.
  // The right handle at (200, 150) still takes a press 6 points away, while (107, 107), 7 off the
  // corner on both axes, starts a move.
  const std::vector<Case> cases{
      {"corner wins a tie with an edge",
       {100, 100, 8, 40},
       {102, 96},
       AreaSelection::Resizing{Handle::topLeft, {100, 100, 8, 40}},
       true},
      {"nearest handle wins",
       {100, 100, 100, 100},
       {153, 103},
       AreaSelection::Resizing{Handle::top, {100, 100, 100, 100}},
       true},
      {"reach is inclusive",
       {100, 100, 100, 100},
       {206, 150},
       AreaSelection::Resizing{Handle::right, {100, 100, 100, 100}},
       true},
      {"inside but out of reach moves", {100, 100, 100, 100}, {107, 107}, AreaSelection::Moving{{7, 7}}, true},
      {"the far edge is outside", {100, 100, 100, 100}, {200, 130}, AreaSelection::Drawing{{200, 130}}, false},
      {"outside starts anew, snapped",
       {100, 100, 100, 100},
       {300.2, 300.3},
       AreaSelection::Drawing{{300, 300.5}},
       false},
  };
  for (const Case& c : cases) {
    AreaSelection selection = drawn(c.rect);
    selection.pointerDown(c.press, primaryDisplay());
    // Resizing carries the rectangle as it was at the press, Moving the press's offset from the
    // origin (107 - 100 = 7), and Drawing the snapped anchor.
    EXPECT_EQ(selection.gesture, c.expected) << c.what;
    EXPECT_EQ(selection.rect.has_value(), c.keepsRect) << c.what;
    // The pointer itself keeps the unsnapped press, 300.2 where the anchor became 300.
    EXPECT_EQ(selection.pointer, c.press) << c.what;
  }

  AreaSelection otherDisplay = drawn({100, 100, 100, 100});
  // By its numbers (150, 150) is inside the rectangle, but they are points of another display, so
  // the press drops the rectangle and changes display.
  otherDisplay.pointerDown({150, 150}, secondDisplay());
  EXPECT_EQ(otherDisplay.rect, std::nullopt);
  EXPECT_EQ(otherDisplay.display, secondDisplay());
}

TEST(AreaSelection, ResizingPastTheOppositeEdgeFlipsTheRectangle) {
  AreaSelection selection = drawn({100, 100, 100, 100});
  selection.pointerDown({200, 200}, primaryDisplay());
  selection.pointerDragged({50, 60});
  EXPECT_EQ(selection.rect, (ScreenRect{50, 60, 50, 40}));
  // Level with the fixed corner (100, 100) the height is 0 and the rectangle disappears. The next
  // drag brings it back, because resizing starts from the rectangle held in the gesture, not from
  // the last result.
  selection.pointerDragged({150, 100});
  EXPECT_EQ(selection.rect, std::nullopt);
  selection.pointerDragged({150, 180});
  EXPECT_EQ(selection.rect, (ScreenRect{100, 100, 50, 80}));
  selection.pointerUp();
  EXPECT_TRUE(selection.isComplete());

  AreaSelection edge = drawn({100, 100, 100, 100});
  edge.pointerDown({100, 150}, primaryDisplay());
  // An edge handle follows one axis: the pointer's y is ignored, and the right edge stays at 200.
  edge.pointerDragged({120.2, 0});
  EXPECT_EQ(edge.rect, (ScreenRect{120, 100, 80, 100}));
}

TEST(AreaSelection, MovingStopsAtTheDisplayEdges) {
  AreaSelection selection = drawn({100, 100, 100, 100});
  selection.pointerDown({150, 150}, primaryDisplay());
  // The press was 50 points in from the origin, and that offset holds throughout the drag. The
  // origin stops at 1440 - 100 = 1340, so the size survives.
  selection.pointerDragged({1500, 150});
  EXPECT_EQ(selection.rect, (ScreenRect{1340, 100, 100, 100}));
  selection.pointerDragged({10, -40});
  EXPECT_EQ(selection.rect, (ScreenRect{0, 0, 100, 100}));
  selection.pointerDragged({300.3, 400.1});
  EXPECT_EQ(selection.rect, (ScreenRect{250.5, 350, 100, 100}));
}

TEST(AreaSelection, NudgesOnlyACompleteSelection) {
  struct Case {
    const char* what;
    ScreenRect rect;
    Direction direction;
    NudgeMode mode;
    std::optional<double> step;
    ScreenRect expected;
  };
  // Without a step a nudge is one device pixel, 0.5 points here, and a smaller step is raised to
  // that. Resizing shifts the right or bottom edge while the origin stays, so left and up shrink.
  // In the last case 880 + 15 + 10 = 905 is cut to the display's 900, hence the height of 20.
  const std::vector<Case> cases{
      {"one pixel is half a point",
       {100, 100, 50, 50},
       Direction::right,
       NudgeMode::move,
       std::nullopt,
       {100.5, 100, 50, 50}},
      {"large step", {100, 100, 50, 50}, Direction::up, NudgeMode::move, AreaSelection::largeNudge, {100, 90, 50, 50}},
      {"a step below a pixel moves a pixel",
       {100, 100, 50, 50},
       Direction::down,
       NudgeMode::move,
       0.1,
       {100, 100.5, 50, 50}},
      {"move stops at the edge", {5, 100, 50, 50}, Direction::left, NudgeMode::move, 10.0, {0, 100, 50, 50}},
      {"move stops at the far edge", {1385, 100, 50, 50}, Direction::right, NudgeMode::move, 10.0, {1390, 100, 50, 50}},
      {"resize grows right",
       {100, 100, 50, 50},
       Direction::right,
       NudgeMode::resize,
       std::nullopt,
       {100, 100, 50.5, 50}},
      {"resize never below one pixel",
       {100, 100, 0.5, 50},
       Direction::left,
       NudgeMode::resize,
       std::nullopt,
       {100, 100, 0.5, 50}},
      {"resize up shrinks", {100, 100, 50, 50}, Direction::up, NudgeMode::resize, 10.0, {100, 100, 50, 40}},
      {"resize stops at the display", {100, 880, 50, 15}, Direction::down, NudgeMode::resize, 10.0, {100, 880, 50, 20}},
  };
  for (const Case& c : cases) {
    AreaSelection selection = drawn(c.rect);
    selection.nudge(c.direction, c.mode, c.step);
    EXPECT_EQ(selection.rect, c.expected) << c.what;
  }

  // While a drag is under way the gesture owns the rectangle, so the nudge changes nothing.
  AreaSelection dragging = dragged({100, 100}, {200, 200});
  dragging.nudge(Direction::right, NudgeMode::move, std::nullopt);
  EXPECT_EQ(dragging.rect, (ScreenRect{100, 100, 100, 100}));
  AreaSelection empty;
  empty.nudge(Direction::right, NudgeMode::move, std::nullopt);
  EXPECT_EQ(empty, AreaSelection{});
}

TEST(AreaSelection, SelectClipsAndSnapsToTheDisplay) {
  EXPECT_EQ(drawn({-10, 10.3, 100, 20}).rect, (ScreenRect{0, 10.5, 90, 20}));
  EXPECT_EQ(drawn({1400, 850, 500, 500}).rect, (ScreenRect{1400, 850, 40, 50}));
  EXPECT_EQ(drawn({10, 10, 0.2, 10}).rect, std::nullopt);

  AreaSelection off = drawn({100, 100, 100, 100});
  off.pointerMoved({5, 5}, primaryDisplay());
  // A rectangle wholly off the display clears the previous one but keeps the display and the
  // pointer.
  off.select({2000, 100, 50, 50}, primaryDisplay());
  EXPECT_EQ(off.rect, std::nullopt);
  EXPECT_EQ(off.display, primaryDisplay());
  EXPECT_EQ(off.pointer, (ScreenPoint{5, 5}));

  AreaSelection middle;
  middle.selectMiddle(primaryDisplay());
  EXPECT_EQ(middle.rect, (ScreenRect{360, 225, 720, 450}));
  EXPECT_EQ(middle.pixelSize(), (PixelSize{1440, 900}));
  EXPECT_TRUE(middle.isComplete());
}

TEST(AreaSelection, HandlesSitOnTheCornersAndEdgeMidpoints) {
  EXPECT_TRUE(AreaSelection{}.handles().empty());
  const auto handles = drawn({10, 20, 100, 50}).handles();
  const std::map<Handle, ScreenPoint> expected{
      {Handle::topLeft, {10, 20}},    {Handle::top, {60, 20}},          {Handle::topRight, {110, 20}},
      {Handle::right, {110, 45}},     {Handle::bottomRight, {110, 70}}, {Handle::bottom, {60, 70}},
      {Handle::bottomLeft, {10, 70}}, {Handle::left, {10, 45}},
  };
  EXPECT_EQ(handles, expected);
}

TEST(AreaSelection, PointerStaysOnTheSelectionsDisplay) {
  AreaSelection selection;
  selection.pointerMoved({2000, -3}, primaryDisplay());
  EXPECT_EQ(selection.display, primaryDisplay());
  EXPECT_EQ(selection.pointer, (ScreenPoint{1440, 0}));

  selection.select({100, 100, 100, 100}, primaryDisplay());
  // Once a rectangle exists its display is kept. A pointer over another display is forgotten, and
  // without a pointer there is no magnifier.
  selection.pointerMoved({50, 50}, secondDisplay());
  EXPECT_EQ(selection.pointer, std::nullopt);
  EXPECT_EQ(selection.display, primaryDisplay());
  EXPECT_EQ(selection.magnifier(), std::nullopt);

  selection.clear();
  EXPECT_EQ(selection, AreaSelection{});
}

TEST(AreaSelection, MagnifierFollowsThePointerExceptWhileMoving) {
  AreaSelection selection;
  // 0.2 points is 0.4 pixels, so the pointer is in pixel 0. The source is 15 pixels wide and
  // starts 7 pixels before that one, at -3.5 points; it may run past the display's edge.
  selection.pointerMoved({0.2, 0.2}, primaryDisplay());
  const auto loupe = selection.magnifier();
  ASSERT_TRUE(loupe);
  EXPECT_EQ(loupe->display, DisplayID{1});
  EXPECT_EQ(loupe->pixelX, 0);
  EXPECT_EQ(loupe->pixelY, 0);
  EXPECT_EQ(loupe->sourceRect, (ScreenRect{-3.5, -3.5, 7.5, 7.5}));
  EXPECT_EQ(loupe->side, 120);
  EXPECT_EQ(loupe->selectionSize, std::nullopt);

  AreaSelection drawing = dragged({100, 100}, {150.25, 120});
  ASSERT_TRUE(drawing.magnifier());
  EXPECT_EQ(drawing.magnifier()->selectionSize, (PixelSize{101, 40}));

  AreaSelection moving = drawn({100, 100, 100, 100});
  moving.pointerDown({150, 150}, primaryDisplay());
  EXPECT_EQ(moving.magnifier(), std::nullopt);
  moving.pointerUp();
  EXPECT_TRUE(moving.magnifier());

  AreaSelection resizing = drawn({100, 100, 100, 100});
  resizing.pointerDown({100, 100}, primaryDisplay());
  EXPECT_TRUE(resizing.magnifier());
}

TEST(Magnifier, KeepsThePixelUnderThePointerOnTheDisplay) {
  // The far corner works out as pixel 2880, one past the last, and is held to 2879. The source
  // then starts at (2879 - 7) / 2 = 1436.
  const Magnifier farCorner({1440, 900}, primaryDisplay(), std::nullopt);
  EXPECT_EQ(farCorner.pixelX, 2879);
  EXPECT_EQ(farCorner.pixelY, 1799);
  EXPECT_EQ(farCorner.sourceRect, (ScreenRect{1436, 896, 7.5, 7.5}));

  // With one pixel per point here, 100.74 lies in pixel 100: the position is cut down, not rounded
  // as selection edges are.
  const Magnifier inside({100.74, 33.2}, secondDisplay(), PixelSize{3, 4});
  EXPECT_EQ(inside.pixelX, 100);
  EXPECT_EQ(inside.pixelY, 33);
  EXPECT_EQ(inside.sourceRect, (ScreenRect{93, 26, 15, 15}));
  EXPECT_EQ(inside.selectionSize, (PixelSize{3, 4}));

  const DisplayDescription unscaled{DisplayID{5}, {0, 0, 100, 100}, 0, 0};
  const Magnifier noScale({-4, 250}, unscaled, std::nullopt);
  EXPECT_EQ(noScale.pixelX, 0);
  EXPECT_EQ(noScale.pixelY, 0);
}

// The pointer's device pixel reaches the loupe in points, counted from the desktop's corner less the
// display's; at every scale the loupe centres that pixel, not the one before it.
TEST(Magnifier, CentresTheDevicePixelUnderThePointerAtFractionalScales) {
  for (const double scale : {1.25, 1.5, 1.75, 2.0}) {
    const DisplayDescription display{DisplayID{3}, {0, 0, 3000 / scale, 3000 / scale}, scale, 0};
    for (std::int64_t pixel = 0; pixel < 3000; ++pixel) {
      // The subtraction loses low bits. For pixel 3 at scale 1.25, 1003 / 1.25 - 800 comes out
      // just under 2.4, and times 1.25 just under 3, where a plain floor would give pixel 2.
      const double point = static_cast<double>(pixel + 1000) / scale - 1000 / scale;
      const Magnifier loupe({point, point}, display, std::nullopt);
      ASSERT_EQ(loupe.pixelX, pixel) << "at scale " << scale;
    }
  }
}

TEST(MagnifiedPixels, HoldsExactlyASquareOfColours) {
  // Missing colours are filled with empty entries up to 3 × 3. Lookup takes column, then row, and
  // checks both: column 3 of row 0 must not run on into the 4 that starts row 1. Cell (0, 2) is
  // inside the square but was never given a colour.
  const MagnifiedPixels pixels(3, {1, 2, 3, 4, 5});
  EXPECT_EQ(pixels.colours, (std::vector<std::optional<PixelColour>>{1, 2, 3, 4, 5, {}, {}, {}, {}}));
  EXPECT_EQ(pixels.colour(3, 0), std::nullopt);
  EXPECT_EQ(pixels.colour(0, -1), std::nullopt);
  EXPECT_EQ(pixels.colour(1, 1), 5u);
  EXPECT_EQ(pixels.colour(0, 2), std::nullopt);
  EXPECT_EQ(pixels.centre(), 5u);

  EXPECT_EQ(MagnifiedPixels(1, {7, 8, 9}).colours, (std::vector<std::optional<PixelColour>>{7}));
  const MagnifiedPixels none(-2, {1});
  EXPECT_EQ(none.across, 0);
  EXPECT_TRUE(none.colours.empty());
  EXPECT_EQ(none.centre(), std::nullopt);

  std::vector<std::optional<PixelColour>> square(15 * 15);
  // The middle of 15 × 15 is row 7, column 7: 7 × 15 + 7 = 112.
  square[112] = 0x00FF8800;
  EXPECT_EQ(MagnifiedPixels(15, square).centre(), 0x00FF8800u);
}

}  // namespace
}  // namespace quorvel
