#pragma once
// The name under which a global shortcut is registered and stored.
#include <cstddef>
#include <functional>
#include <string>

namespace quorvel {

struct HotKeyName {
  std::string rawValue;

  // The capture bar's shortcut.
  static HotKeyName captureBar() { return {"captureBar"}; }
  // The search panel's shortcut.
  static HotKeyName search() { return {"search"}; }

  bool operator==(const HotKeyName&) const = default;
};

}  // namespace quorvel

template <>
struct std::hash<quorvel::HotKeyName> {
  std::size_t operator()(const quorvel::HotKeyName& name) const noexcept {
    return std::hash<std::string>{}(name.rawValue);
  }
};
