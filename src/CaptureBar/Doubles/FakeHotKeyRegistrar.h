#pragma once
// Global shortcuts in memory. It refuses combinations as the live registrar does (not usable, used by
// the desktop itself, or held by another name), remembers press times, and sends the presses that a
// test makes to every listener. Lives on the main executor; made with std::make_shared, so that a
// listener whose stream ends is removed by a job on the main executor that holds the registrar weakly.
#include <cstddef>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "CaptureBar/Keys/HotKeyRegistering.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

class FakeHotKeyRegistrar final : public HotKeyRegistering, public std::enable_shared_from_this<FakeHotKeyRegistrar> {
 public:
  // The status the display server gives for a combination that is already taken.
  static constexpr std::int64_t alreadyTakenStatus = -9878;

  explicit FakeHotKeyRegistrar(Executor& mainExecutor, std::unordered_set<KeyCombination> unavailable = {},
                               std::unordered_set<KeyCombination> heldBySystem = {});

  // Checks, in this order: usable as a global shortcut (else notUsable), not in heldBySystem (else
  // heldBySystem), not held by another name (else heldByShortcut), not in unavailable (else
  // unavailable(-9878)).
  Expected<void, HotKeyError> registerAs(const KeyCombination& combination, const HotKeyName& name) override;
  // The name's press time stays.
  void unregister(const HotKeyName& name) override;
  // Unbounded; a listener of its own for every call.
  AsyncStream<HotKeyName> presses() override;
  std::optional<double> lastPressUptime(const HotKeyName& name) override;

  // A press of a registered name: keeps the uptime (none forgets the name's earlier one) and sends the
  // name to every listener. False, changing nothing, for a name that is not registered.
  bool press(const HotKeyName& name, std::optional<double> uptime);

  const std::unordered_map<HotKeyName, KeyCombination>& registered() const { return registered_; }
  std::size_t listenerCount() const { return listeners_.size(); }

  std::unordered_set<KeyCombination> unavailable;
  std::unordered_set<KeyCombination> heldBySystem;
  std::unordered_map<HotKeyName, double> pressUptimes;

 private:
  Executor& main_;
  std::unordered_map<HotKeyName, KeyCombination> registered_;
  std::map<Uuid, AsyncStream<HotKeyName>::Continuation> listeners_;
};

}  // namespace quorvel
