#pragma once
// The person's choices as a small typed key-value store. Booleans, integers, doubles, texts and byte
// buffers stay apart: a value reads back only as the kind it was written with, so a reader that finds
// another kind (an integer 1 where a Boolean belongs, a text where a number belongs) sees nothing and
// keeps its own default.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvel {

// Equal only when the kinds are equal and the payloads are; doubles compare numerically (0.0 == -0.0).
using SettingsValue = std::variant<bool, std::int64_t, double, std::string, std::vector<std::uint8_t>>;

// Called on the main thread unless an implementation says otherwise.
class SettingsStorage {
 public:
  virtual ~SettingsStorage() = default;

  virtual std::optional<SettingsValue> value(std::string_view key) const = 0;
  // Replaces any earlier value of any kind; nothing removes the key.
  virtual void set(std::optional<SettingsValue> value, std::string_view key) = 0;

  // Each read answers only for its own kind, with one exception: doubleValue also takes an integer,
  // converted to the nearest double. No read converts texts.
  std::optional<bool> boolValue(std::string_view key) const;
  std::optional<std::int64_t> integerValue(std::string_view key) const;
  std::optional<double> doubleValue(std::string_view key) const;
  std::optional<std::string> stringValue(std::string_view key) const;
  std::optional<std::vector<std::uint8_t>> dataValue(std::string_view key) const;
  void removeValue(std::string_view key);
};

}  // namespace quorvel
