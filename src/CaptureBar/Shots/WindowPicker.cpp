/*
 * Tracks the highlighted window as a copy of its list entry rather than an index, so it survives a
 * change of list. Pointer moves set it by hit testing front to back, step() moves it through the
 * list, and replace() finds it again by identifier.
 */
#include "CaptureBar/Shots/WindowPicker.h"

#include <utility>

namespace quorvel {

WindowPicker::WindowPicker(std::vector<ListedWindow> windows, DisplayLayout layout)
    : windows_(std::move(windows)), layout_(std::move(layout)) {}

std::optional<ListedWindow> WindowPicker::topmostWindow(ScreenPoint point, DisplayID display) const {
  for (const ListedWindow& window : windows_) {
    if (window.isOwn) continue;
    // Each frame is in its own display's space, so the point is converted for each window before
    // the test.
    const auto local =
        layout_.convert(point, CoordinateSpace::display(display), CoordinateSpace::display(window.display));
    if (local && window.frame.contains(*local)) return window;
  }
  return std::nullopt;
}

// A point over no eligible window clears the highlight.
void WindowPicker::pointerMoved(ScreenPoint point, DisplayID display) { highlighted_ = topmostWindow(point, display); }

void WindowPicker::pointerLeft() { highlighted_.reset(); }

bool WindowPicker::step(bool forward) {
  std::vector<const ListedWindow*> candidates;
  for (const ListedWindow& window : windows_) {
    if (!window.isOwn) candidates.push_back(&window);
  }
  const std::size_t count = candidates.size();
  if (count == 0) return false;

  std::optional<std::size_t> current;
  if (highlighted_) {
    for (std::size_t i = 0; i < count; ++i) {
      if (candidates[i]->id == highlighted_->id) {
        current = i;
        break;
      }
    }
  }
  std::size_t next = 0;
  if (current) {
    // Adding count before subtracting keeps the unsigned index from going below zero: with 3
    // candidates, backward from 0 gives (0 + 3 - 1) % 3 = 2.
    next = forward ? (*current + 1) % count : (*current + count - 1) % count;
  } else {
    next = forward ? 0 : count - 1;
  }
  highlighted_ = *candidates[next];
  return true;
}

void WindowPicker::replace(std::vector<ListedWindow> windows, DisplayLayout layout) {
  windows_ = std::move(windows);
  layout_ = std::move(layout);
  if (!highlighted_) return;
  const WindowID id = highlighted_->id;
  highlighted_.reset();
  for (const ListedWindow& window : windows_) {
    if (window.id == id && !window.isOwn) {
      // Takes the new entry, so a moved or renamed window is highlighted with its current details.
      highlighted_ = window;
      return;
    }
  }
}

std::optional<ScreenRect> WindowPicker::frame(const ListedWindow& window, DisplayID display) const {
  const auto target = layout_.display(display);
  if (!target) return std::nullopt;
  const auto converted =
      layout_.convert(window.frame, CoordinateSpace::display(window.display), CoordinateSpace::display(display));
  if (!converted || !target->bounds().intersection(*converted)) return std::nullopt;
  return converted;
}

}  // namespace quorvel
