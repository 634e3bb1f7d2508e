/*
 * Linear searches by id through one listing; the pointers handed out lead into its vectors and
 * last only until those are changed or destroyed.
 */
#include "ProductServices/X11/ScreenContent.h"

#include <algorithm>

namespace quorvel {

const ContentWindow* ScreenContent::window(WindowID id) const {
  const auto found = std::ranges::find(windows, id, &ContentWindow::id);
  return found == windows.end() ? nullptr : &*found;
}

const MonitorLayout::Display* ScreenContent::display(DisplayID id) const {
  const auto found =
      std::ranges::find_if(displays, [id](const MonitorLayout::Display& each) { return each.description.id == id; });
  return found == displays.end() ? nullptr : &*found;
}

}  // namespace quorvel
