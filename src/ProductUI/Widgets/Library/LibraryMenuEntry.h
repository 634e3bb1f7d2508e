#pragma once
// One entry of a context menu that its owner builds when the menu opens; without an action it is a
// separator.
#include <functional>
#include <string>

namespace quorvel {

struct LibraryMenuEntry {
  std::string title;
  bool isEnabled = false;
  std::function<void()> action;
};

}  // namespace quorvel
