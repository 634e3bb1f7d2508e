#pragma once
// Sets a field of an observed model, telling its observers only when the field took a different value.
// The markup models set their observed fields through this, and so do the parts the editor owns, which
// tell the editor's own observation list.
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
