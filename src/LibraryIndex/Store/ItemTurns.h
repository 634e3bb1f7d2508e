#pragma once
// First come, first served turns per library item: at most one operation of an item runs at a time,
// and the operations waiting for an item start in the order they asked. Operations of different items
// interleave freely. There is no time limit: a turn that is never given back holds the item for good.
//
// Not thread-safe: taken, held and given back on one actor's executor only.
//
//   ItemTurns::Turn turn = co_await turns.take(item);   // suspends while another holds the item
//   co_await work();                                    // the turn goes back when `turn` goes,
//                                                       // whether the work ends, throws or is cancelled
#include <cstddef>
#include <deque>
#include <map>

#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

class ItemTurns {
 public:
  // Holds an item's turn and gives it back, to the next waiter or for good, when it goes.
  class Turn {
   public:
    Turn(Turn&& other) noexcept;
    Turn& operator=(Turn&&) = delete;
    Turn(const Turn&) = delete;
    ~Turn();

   private:
    friend ItemTurns;
    Turn(ItemTurns& turns, const Uuid& item) : turns_(&turns), item_(item) {}

    ItemTurns* turns_;
    Uuid item_;
  };

  ItemTurns() = default;
  ItemTurns(const ItemTurns&) = delete;
  ItemTurns& operator=(const ItemTurns&) = delete;

  Task<Turn> take(Uuid item);

  // Whether an operation of the item holds its turn or waits for it.
  bool isBusy(const Uuid& item) const { return waiters_.contains(item); }
  // How many items are busy.
  std::size_t busyCount() const { return waiters_.size(); }

 private:
  void giveBack(const Uuid& item);

  // An entry exists exactly while an operation of the item runs or waits; it lists the waiters.
  std::map<Uuid, std::deque<Continuation<void>>> waiters_;
};

}  // namespace quorvel
