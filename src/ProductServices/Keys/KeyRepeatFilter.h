#pragma once
// Tells a shortcut's press from the presses the display server repeats while the key is held. With
// detectable auto-repeat the server sends presses only and one release at the end; without it every
// repeat is a release and a press stamped with the same time.
#include <cstdint>
#include <optional>
#include <set>

namespace quorvel {

class KeyRepeatFilter {
 public:
  explicit KeyRepeatFilter(bool detectableRepeat) : detectableRepeat_(detectableRepeat) {}

  // True for the first press of a key that was up.
  bool pressCounts(std::uint8_t keycode, std::uint32_t time);
  void released(std::uint8_t keycode, std::uint32_t time);

 private:
  struct Release {
    std::uint8_t keycode = 0;
    std::uint32_t time = 0;
  };

  bool detectableRepeat_;
  std::set<std::uint8_t> held_;
  std::optional<Release> lastRelease_;
};

}  // namespace quorvel
