/*
 * Turns pointer and keyboard input into one rectangle on one display, in points from its top left
 * corner with y growing downwards. A press picks the gesture (drawing, resizing or moving), drags
 * apply it, and the release ends it; nudge() works only between gestures, while select() ends a
 * running one. Results are limited to the display and put on its pixel grid. A rectangle that
 * comes out empty is stored as none, so the queries need only ask whether one exists.
 */
#include "CaptureBar/Geometry/AreaSelection.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvel {
namespace {

using Handle = AreaSelection::Handle;

// The edges themselves belong to the display.
ScreenPoint keptOn(const DisplayDescription& display, ScreenPoint point) {
  // Limits each axis on its own: on a 1512 × 982 display, (-5, 1000) becomes (0, 982).
  return {std::min(std::max(point.x, 0.0), display.appKitFrame.width),
          std::min(std::max(point.y, 0.0), display.appKitFrame.height)};
}

ScreenPoint snappedOn(const DisplayDescription& display, ScreenPoint point) {
  return {snappedToPixelGrid(point.x, display.pixelScale), snappedToPixelGrid(point.y, display.pixelScale)};
}

ScreenPoint handlePoint(Handle handle, const ScreenRect& r) {
  switch (handle) {
    case Handle::topLeft:
      return {r.x, r.y};
    case Handle::top:
      return {r.midX(), r.y};
    case Handle::topRight:
      return {r.maxX(), r.y};
    case Handle::right:
      return {r.maxX(), r.midY()};
    case Handle::bottomRight:
      return {r.maxX(), r.maxY()};
    case Handle::bottom:
      return {r.midX(), r.maxY()};
    case Handle::bottomLeft:
      return {r.x, r.maxY()};
    case Handle::left:
      return {r.x, r.midY()};
  }
  // Reached only by a value that is none of the enumerators.
  return {r.x, r.y};
}

// A corner answers yes to one horizontal and one vertical test, a side handle to just one, so the
// other axis keeps its edges.
bool movesLeftEdge(Handle h) { return h == Handle::topLeft || h == Handle::left || h == Handle::bottomLeft; }
bool movesRightEdge(Handle h) { return h == Handle::topRight || h == Handle::right || h == Handle::bottomRight; }
bool movesTopEdge(Handle h) { return h == Handle::topLeft || h == Handle::top || h == Handle::topRight; }
bool movesBottomEdge(Handle h) { return h == Handle::bottomLeft || h == Handle::bottom || h == Handle::bottomRight; }

// `from` is the rectangle at the press, not the latest one, so dragging back undoes a flip. With
// edges at 100 and 300, pulling the right one to 50 gives 50 to 100.
ScreenRect resized(Handle handle, const ScreenRect& from, ScreenPoint p) {
  const double left = movesLeftEdge(handle) ? p.x : from.minX();
  const double right = movesRightEdge(handle) ? p.x : from.maxX();
  const double top = movesTopEdge(handle) ? p.y : from.minY();
  const double bottom = movesBottomEdge(handle) ? p.y : from.maxY();
  // Spanning the corners flips the rectangle when a handle is dragged past the opposite edge.
  return ScreenRect::spanning({left, top}, {right, bottom});
}

std::optional<ScreenRect> unlessEmpty(const ScreenRect& rect) {
  return rect.isEmpty() ? std::nullopt : std::optional(rect);
}

// At scale 2 a pixel is 0.5 points. A scale that is not positive counts as 1, which avoids
// dividing by zero.
double onePixel(const DisplayDescription& display) { return display.pixelScale > 0 ? 1 / display.pixelScale : 1; }

}  // namespace

void AreaSelection::clear() { *this = AreaSelection(); }

void AreaSelection::pointerMoved(ScreenPoint point, const DisplayDescription& on) {
  // Without a rectangle the display follows the pointer. With one it stays put, and a pointer on
  // another display is forgotten, which also takes the magnifier away.
  if (!rect) {
    display = on;
  } else if (!display || display->id != on.id) {
    pointer.reset();
    return;
  }
  pointer = keptOn(on, point);
}

void AreaSelection::pointerDown(ScreenPoint point, const DisplayDescription& on) {
  const ScreenPoint p = keptOn(on, point);
  pointer = p;
  // Handles are tried before the inside, because their reach extends into the rectangle and a
  // press there would otherwise start a move.
  if (display && display->id == on.id && rect) {
    if (const auto taken = handle(p)) {
      gesture = Resizing{*taken, *rect};
      return;
    }
    if (rect->contains(p)) {
      // Stores where inside the rectangle it was grabbed: pressed at x 230 with the left edge at
      // 200, the grab is 30, so a drag to 330 puts the edge at 300.
      gesture = Moving{{p.x - rect->x, p.y - rect->y}};
      return;
    }
  }
  // A press anywhere else drops the old rectangle. The new one appears with the first drag that
  // gives it an area, so a mere click leaves nothing selected.
  display = on;
  rect.reset();
  gesture = Drawing{snappedOn(on, p)};
}

void AreaSelection::pointerDragged(ScreenPoint point) {
  if (!display) return;
  const DisplayDescription& on = *display;
  // The point is read in the coordinates of the display where the gesture began, so a pointer that
  // leaves it sticks to the nearest edge.
  const ScreenPoint p = snappedOn(on, keptOn(on, point));
  pointer = p;

  std::optional<ScreenRect> candidate;
  if (const auto* drawing = std::get_if<Drawing>(&gesture)) {
    candidate = ScreenRect::spanning(drawing->anchor, p);
  } else if (const auto* resizing = std::get_if<Resizing>(&gesture)) {
    candidate = resized(resizing->handle, resizing->from, p);
  } else if (const auto* moving = std::get_if<Moving>(&gesture)) {
    if (!rect) return;
    // Limits the position so that the whole rectangle stays on the display at its size: 400 wide
    // on 1512, x stops at 1112.
    const double x = std::min(std::max(p.x - moving->grab.x, 0.0), on.appKitFrame.width - rect->width);
    const double y = std::min(std::max(p.y - moving->grab.y, 0.0), on.appKitFrame.height - rect->height);
    rect->x = snappedToPixelGrid(x, on.pixelScale);
    rect->y = snappedToPixelGrid(y, on.pixelScale);
    return;
  } else {
    return;
  }
  // Dragging back onto the anchor or the opposite edge removes the rectangle for now. The gesture
  // goes on from its stored start, so the next drag can bring it back.
  rect = unlessEmpty(*candidate);
}

void AreaSelection::pointerUp() {
  gesture = None{};
  if (rect && rect->isEmpty()) rect.reset();
}

std::optional<AreaSelection::Handle> AreaSelection::handle(ScreenPoint point) const {
  if (!rect) return std::nullopt;
  static constexpr std::array<Handle, 8> cornersFirst{Handle::topLeft,    Handle::topRight, Handle::bottomRight,
                                                      Handle::bottomLeft, Handle::top,      Handle::right,
                                                      Handle::bottom,     Handle::left};
  std::optional<Handle> nearest;
  double nearestDistance = 0;
  for (Handle candidate : cornersFirst) {
    const ScreenPoint at = handlePoint(candidate, *rect);
    // The larger of the two axis distances makes each handle's reach a square around its point.
    const double distance = std::max(std::abs(at.x - point.x), std::abs(at.y - point.y));
    if (!(distance <= handleReach)) continue;
    // Only a strictly nearer handle replaces the one found, so on a tie the corner, listed first,
    // wins over a side.
    if (!nearest || distance < nearestDistance) {
      nearest = candidate;
      nearestDistance = distance;
    }
  }
  return nearest;
}

void AreaSelection::nudge(Direction direction, NudgeMode mode, std::optional<double> step) {
  // Ignored during a gesture, whose next drag would overwrite the change.
  if (!display || !rect || !std::holds_alternative<None>(gesture)) return;
  const DisplayDescription& on = *display;
  const double pixel = onePixel(on);
  // A step below one pixel, negative ones included, is raised to one pixel: at scale 2, 0.2
  // becomes 0.5.
  const double amount = std::max(pixel, step.value_or(pixel));
  double dx = 0;
  double dy = 0;
  switch (direction) {
    case Direction::left:
      dx = -amount;
      break;
    case Direction::right:
      dx = amount;
      break;
    case Direction::up:
      dy = -amount;
      break;
    case Direction::down:
      dy = amount;
      break;
  }
  const double displayWidth = on.appKitFrame.width;
  const double displayHeight = on.appKitFrame.height;
  ScreenRect next = *rect;
  if (mode == NudgeMode::resize) {
    // The top left corner stays fixed and the size keeps at least one pixel. With x 1400 and width
    // 100 on a 1512 wide display, growing by 20 stops at 112.
    next.width = std::min(std::max(pixel, rect->width + dx), displayWidth - rect->x);
    next.height = std::min(std::max(pixel, rect->height + dy), displayHeight - rect->y);
    next.width = snappedToPixelGrid(next.width, on.pixelScale);
    next.height = snappedToPixelGrid(next.height, on.pixelScale);
  } else {
    next.x = snappedToPixelGrid(std::min(std::max(0.0, rect->x + dx), displayWidth - rect->width), on.pixelScale);
    next.y = snappedToPixelGrid(std::min(std::max(0.0, rect->y + dy), displayHeight - rect->height), on.pixelScale);
  }
  rect = next;
}

void AreaSelection::select(const ScreenRect& wanted, const DisplayDescription& on) {
  display = on;
  gesture = None{};
  // With no overlap nothing is selected, yet `display` has already changed to the new one.
  const auto clipped = wanted.intersection(on.bounds());
  if (!clipped) {
    rect.reset();
    return;
  }
  // Snaps both corners rather than origin and size, so that all four edges land on the grid. A
  // sliver whose corners snap together selects nothing.
  const ScreenPoint first = snappedOn(on, clipped->origin());
  const ScreenPoint last = snappedOn(on, {clipped->maxX(), clipped->maxY()});
  rect = unlessEmpty(ScreenRect::spanning(first, last));
}

void AreaSelection::selectMiddle(const DisplayDescription& on) {
  const double width = on.appKitFrame.width;
  const double height = on.appKitFrame.height;
  // On a 1512 × 982 display this asks for 756 × 491 at (378, 245.5), before snapping.
  select({width * 0.25, height * 0.25, width * 0.5, height * 0.5}, on);
}

bool AreaSelection::isComplete() const { return rect && std::holds_alternative<None>(gesture); }

std::optional<PixelSize> AreaSelection::pixelSize() const {
  if (!rect || !display) return std::nullopt;
  return rect->pixelSize(display->pixelScale);
}

std::map<AreaSelection::Handle, ScreenPoint> AreaSelection::handles() const {
  std::map<Handle, ScreenPoint> points;
  if (!rect) return points;
  for (Handle handle : {Handle::topLeft, Handle::top, Handle::topRight, Handle::right, Handle::bottomRight,
                        Handle::bottom, Handle::bottomLeft, Handle::left}) {
    points.emplace(handle, handlePoint(handle, *rect));
  }
  return points;
}

std::optional<Magnifier> AreaSelection::magnifier() const {
  // Hidden while the rectangle is moved, as no edge is being placed then. Before anything is drawn
  // it gets no pixel size.
  if (!display || !pointer || std::holds_alternative<Moving>(gesture)) return std::nullopt;
  return Magnifier(*pointer, *display, pixelSize());
}

}  // namespace quorvel
