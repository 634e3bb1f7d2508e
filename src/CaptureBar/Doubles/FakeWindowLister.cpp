/*
 * Keeps the windows, the error and the count together behind one lock. A listing reads them in a
 * single step, so setWindows() and setError() take effect from the next listing on.
 */
#include "CaptureBar/Doubles/FakeWindowLister.h"

#include <utility>

namespace quorvel {

FakeWindowLister::FakeWindowLister(std::vector<ListedWindow> windows, std::optional<WindowListingError> error)
    : state_(State{std::move(windows), error, 0}) {}

const std::vector<ListedWindow>& FakeWindowLister::sampleWindows() {
  // Built once, on first use. Window 41 spans x 200 to 840 and y 120 to 600, inside window 42, so
  // a point such as (300, 200) lies in all three windows.
  static const std::vector<ListedWindow> windows{
      {WindowID{900}, ScreenRect{0, 0, 1512, 982}, DisplayID{1}, std::nullopt, std::nullopt, true},
      {WindowID{41}, ScreenRect{200, 120, 640, 480}, DisplayID{1}, "Example Notes", "Shopping list", false},
      {WindowID{42}, ScreenRect{80, 60, 1000, 700}, DisplayID{1}, "Example Browser", "An online lecture", false},
  };
  return windows;
}

Task<Expected<std::vector<ListedWindow>, WindowListingError>> FakeWindowLister::listWindows() {
  co_return state_.withLock([](State& state) -> Expected<std::vector<ListedWindow>, WindowListingError> {
    // Counted before the error is looked at, so failed listings count too.
    ++state.listCount;
    // A set error hides the windows but does not discard them.
    if (state.error) return unexpected(*state.error);
    return state.windows;
  });
}

void FakeWindowLister::setWindows(std::vector<ListedWindow> windows) {
  state_.withLock([&windows](State& state) { state.windows = std::move(windows); });
}

void FakeWindowLister::setError(std::optional<WindowListingError> error) {
  state_.withLock([error](State& state) { state.error = error; });
}

int FakeWindowLister::listCount() const {
  return state_.withLock([](const State& state) { return state.listCount; });
}

}  // namespace quorvel
