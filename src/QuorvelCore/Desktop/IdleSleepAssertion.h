#pragma once
// Keeps the computer from going to sleep while nobody touches it, for as long as a long-running
// capture needs it. One object is one hold, given back exactly once: by release() or at the end of
// the object's life, whichever comes first, from any thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "QuorvelCore/Desktop/SleepInhibiting.h"

namespace quorvel {

class IdleSleepAssertion final {
 public:
  // The hold's name is the reason's first 128 characters.
  static constexpr std::size_t maxNameCharacters = 128;

  // Takes the hold from logind, under the product's name. Never fails: without a hold, isHeld is false.
  explicit IdleSleepAssertion(std::string_view reason);
  IdleSleepAssertion(std::string_view reason, std::shared_ptr<SleepInhibiting> inhibitor);
  ~IdleSleepAssertion();

  IdleSleepAssertion(const IdleSleepAssertion&) = delete;
  IdleSleepAssertion& operator=(const IdleSleepAssertion&) = delete;

  void release();
  bool isHeld() const;
  std::optional<std::uint32_t> assertionID() const;

 private:
  std::shared_ptr<SleepInhibiting> inhibitor_;
  mutable std::mutex mutex_;
  std::optional<std::uint32_t> assertion_;
};

}  // namespace quorvel
