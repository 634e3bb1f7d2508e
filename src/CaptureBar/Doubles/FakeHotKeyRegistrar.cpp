/*
 * Keeps one combination per name in a map and one stream feed per listener under a random id.
 * registerAs fills the map; press looks the name up there and then yields it into each feed. When
 * a stream ends, its feed is removed by a queued job.
 */
#include "CaptureBar/Doubles/FakeHotKeyRegistrar.h"

#include <algorithm>
#include <utility>

namespace quorvel {

FakeHotKeyRegistrar::FakeHotKeyRegistrar(Executor& mainExecutor, std::unordered_set<KeyCombination> unavailable,
                                         std::unordered_set<KeyCombination> heldBySystem)
    : unavailable(std::move(unavailable)), heldBySystem(std::move(heldBySystem)), main_(mainExecutor) {}

Expected<void, HotKeyError> FakeHotKeyRegistrar::registerAs(const KeyCombination& combination, const HotKeyName& name) {
  if (const auto missing = combination.missingForGlobalShortcut()) return unexpected(HotKeyError::notUsable(*missing));
  if (heldBySystem.contains(combination)) return unexpected(HotKeyError::heldBySystem());
  // The name's own entry is skipped, so registering a name again with the combination it already
  // holds is accepted.
  const auto holder = std::ranges::find_if(
      registered_, [&](const auto& entry) { return entry.first != name && entry.second == combination; });
  if (holder != registered_.end()) return unexpected(HotKeyError::heldByShortcut(holder->first));
  if (unavailable.contains(combination)) return unexpected(HotKeyError::unavailable(alreadyTakenStatus));
  // Replaces the name's earlier combination. Every refusal returns before this line, so a refused
  // change leaves the earlier one registered.
  registered_.insert_or_assign(name, combination);
  return {};
}

void FakeHotKeyRegistrar::unregister(const HotKeyName& name) { registered_.erase(name); }

AsyncStream<HotKeyName> FakeHotKeyRegistrar::presses() {
  auto [stream, feed] = AsyncStream<HotKeyName>::make(StreamBuffering::unbounded());
  const Uuid id = Uuid::random();
  // Held weakly, since the registrar owns the feed and a strong pointer here would keep both
  // alive. The executor is a plain pointer and must outlive every stream.
  feed.setOnTermination([registrar = weak_from_this(), main = &main_, id](StreamTermination) {
    // Queued instead of erased here, so that the removal runs on the main executor whichever
    // thread ends the stream.
    main->enqueue([registrar, id] {
      if (const auto self = registrar.lock()) self->listeners_.erase(id);
    });
  });
  listeners_.emplace(id, std::move(feed));
  return std::move(stream);
}

std::optional<double> FakeHotKeyRegistrar::lastPressUptime(const HotKeyName& name) {
  const auto found = pressUptimes.find(name);
  if (found == pressUptimes.end()) return std::nullopt;
  return found->second;
}

bool FakeHotKeyRegistrar::press(const HotKeyName& name, std::optional<double> uptime) {
  if (!registered_.contains(name)) return false;
  if (uptime) {
    pressUptimes.insert_or_assign(name, *uptime);
  } else {
    pressUptimes.erase(name);
  }
  for (const auto& [id, feed] : listeners_) feed.yield(name);
  return true;
}

}  // namespace quorvel
