#pragma once
// The characters printed on the keys of the keyboard in use.
#include <cstdint>
#include <optional>
#include <string>

namespace quorvel {

class KeyLabelling {
 public:
  virtual ~KeyLabelling() = default;

  // The text the key types without modifiers, or none. Asked only to name a shortcut's key.
  virtual std::optional<std::string> character(std::uint32_t keyCode) const = 0;
};

}  // namespace quorvel
