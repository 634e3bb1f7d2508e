/*
 * A map entry is the lock on an item. The first taker creates it and goes straight on, later
 * takers queue their continuations in it, and the end of a Turn either wakes the front waiter or
 * erases the entry.
 */
#include "LibraryIndex/Store/ItemTurns.h"

#include <utility>

namespace quorvel {

// The moved-from turn is left with null, so only the last holder's destructor gives the item back.
ItemTurns::Turn::Turn(Turn&& other) noexcept : turns_(std::exchange(other.turns_, nullptr)), item_(other.item_) {}

ItemTurns::Turn::~Turn() {
  if (turns_) turns_->giveBack(item_);
}

Task<ItemTurns::Turn> ItemTurns::take(Uuid item) {
  const auto entry = waiters_.find(item);
  if (entry == waiters_.end()) {
    waiters_.emplace(item, std::deque<Continuation<void>>{});
    co_return Turn(*this, item);
  }
  auto wait = [&queue = entry->second](Continuation<void> next) { queue.push_back(std::move(next)); };
  co_await withContinuation<void>(std::move(wait));
  co_return Turn(*this, item);
}

void ItemTurns::giveBack(const Uuid& item) {
  const auto entry = waiters_.find(item);
  if (entry->second.empty()) {
    waiters_.erase(entry);
    return;
  }
  // The next waiter goes on in a later turn of its executor, never inside this call.
  const Continuation<void> next = std::move(entry->second.front());
  // The entry stays while the turn passes on, so a newcomer that asks before the woken waiter runs
  // still queues instead of starting beside it.
  entry->second.pop_front();
  next.resume();
}

}  // namespace quorvel
