#pragma once
// The facility that keeps the computer from going to sleep while nobody touches it.
#include <cstdint>
#include <optional>
#include <string>

namespace quorvel {

class SleepInhibiting {
 public:
  virtual ~SleepInhibiting() = default;

  // Takes a hold under the given name; nothing when none could be taken. Called from any thread.
  virtual std::optional<std::uint32_t> inhibit(const std::string& name) = 0;
  // Gives back a hold that inhibit returned; called once for each.
  virtual void release(std::uint32_t hold) = 0;
};

}  // namespace quorvel
