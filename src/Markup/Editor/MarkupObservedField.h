#pragma once
// Sets a field of an observed model, telling its observers only when the field took a different value.
// The markup editor and the parts it owns share one observation list, so every part sets its observed
// fields through this.
#include <utility>

#include "QuorvelCore/Concurrency/Observers.h"

namespace quorvel {

template <class T>
void assignObserved(const Observers& observers, T& field, T value) {
  if (field == value) return;
  field = std::move(value);
  observers.notify();
}

}  // namespace quorvel
