// Choosing an entry and pointing at a target: the pointer over the overlays, the arrow keys' nudges
// and steps.
#include "CaptureBar/Bar/CaptureBarModel.h"

namespace quorvel {

// Confirms at once only if select accepts the entry, the entry takes a whole display and there is
// just one display, so that nothing is left to point at.
void CaptureBarModel::choose(CaptureEntry entry) {
  if (select(entry) && selects(CaptureEntry::Selection::display) && layout_.displays.size() == 1) confirm();
}

void CaptureBarModel::pointerMoved(ScreenPoint point, DisplayID display) { pointAt(point, display, false); }

void CaptureBarModel::pointerDown(ScreenPoint point, DisplayID display) { pointAt(point, display, true); }

void CaptureBarModel::pointAt(ScreenPoint point, DisplayID display, bool pressed) {
  // Kept even when no entry is selected, because selectMiddleArea later falls back to this
  // display.
  pointerDisplay_ = display;
  const auto entry = stage_.selectedEntry();
  if (!entry) return;
  switch (entry->selection()) {
    case CaptureEntry::Selection::area:
      // A display that is not in the layout leaves the area and the magnifier as they were.
      if (const auto described = layout_.display(display)) {
        change(area_, [&](AreaSelection& area) {
          if (pressed) {
            area.pointerDown(point, *described);
          } else {
            area.pointerMoved(point, *described);
          }
        });
        refreshMagnifier();
      }
      break;
    case CaptureEntry::Selection::window:
      change(windows_, [&](WindowPicker& windows) { windows.pointerMoved(point, display); });
      // The picker gets the press's own point first, so that confirming does not rest on the
      // position of an earlier move.
      if (pressed) confirm();
      break;
    case CaptureEntry::Selection::display:
      // An unknown display clears the highlight instead of keeping the previous one.
      assign(highlightedDisplay_, layout_.display(display) ? std::optional<DisplayID>(display) : std::nullopt);
      if (pressed) confirm();
      break;
  }
}

void CaptureBarModel::pointerDragged(ScreenPoint point) {
  if (!selects(CaptureEntry::Selection::area)) return;
  change(area_, [&](AreaSelection& area) { area.pointerDragged(point); });
  refreshMagnifier();
}

void CaptureBarModel::pointerUp() {
  if (!selects(CaptureEntry::Selection::area)) return;
  change(area_, [](AreaSelection& area) { area.pointerUp(); });
  refreshMagnifier();
}

void CaptureBarModel::pointerLeft() {
  change(windows_, [](WindowPicker& windows) { windows.pointerLeft(); });
  // With a single display the pointer cannot leave for another one.
  if (layout_.displays.size() != 1) assign(highlightedDisplay_, std::optional<DisplayID>());
}

void CaptureBarModel::nudge(AreaSelection::Direction direction, AreaSelection::NudgeMode mode, bool large) {
  if (!selects(CaptureEntry::Selection::area)) return;
  const std::optional<double> step = large ? std::optional<double>(AreaSelection::largeNudge) : std::nullopt;
  change(area_, [&](AreaSelection& area) { area.nudge(direction, mode, step); });
  refreshMagnifier();
}

bool CaptureBarModel::selectMiddleArea() {
  // Starts only from a blank state: an area already drawn, or a gesture under way, is never
  // replaced.
  if (!selects(CaptureEntry::Selection::area) || area_.rect ||
      !std::holds_alternative<AreaSelection::None>(area_.gesture)) {
    return false;
  }
  std::optional<DisplayDescription> display;
  // Tries the area's own display, then the one last pointed at, then the primary. Each id is
  // looked up in the present layout, so a display that is gone falls through to the next choice.
  if (area_.display) display = layout_.display(area_.display->id);
  if (!display && pointerDisplay_) display = layout_.display(*pointerDisplay_);
  if (!display) display = layout_.primary();
  if (!display) return false;
  change(area_, [&](AreaSelection& area) { area.selectMiddle(*display); });
  refreshMagnifier();
  return area_.rect.has_value();
}

bool CaptureBarModel::stepWindow(bool forward) {
  if (!selects(CaptureEntry::Selection::window)) return false;
  bool stepped = false;
  // The result comes out through the captured local, so the change has to run before the return
  // reads it.
  change(windows_, [&](WindowPicker& windows) { stepped = windows.step(forward); });
  return stepped;
}

bool CaptureBarModel::stepDisplay(bool forward) {
  const std::vector<DisplayDescription>& displays = layout_.displays;
  if (!selects(CaptureEntry::Selection::display) || displays.size() < 2) return false;
  const std::size_t count = displays.size();
  // The starting point when nothing is highlighted, or when the highlighted display has left the
  // layout: the first display going forward, the last going back.
  std::size_t index = forward ? 0 : count - 1;
  for (std::size_t i = 0; highlightedDisplay_ && i < count; ++i) {
    if (displays[i].id == *highlightedDisplay_) {
      // Wraps at both ends. With three displays, going back from index 0 gives (0 + 3 - 1) % 3 =
      // 2; adding the count first keeps the unsigned index from dropping below zero.
      index = forward ? (i + 1) % count : (i + count - 1) % count;
      break;
    }
  }
  assign(highlightedDisplay_, std::optional<DisplayID>(displays[index].id));
  return true;
}

}  // namespace quorvel
