/*
 * Passes each real change of the held appearance on to the observers registered through observe().
 */
#include "ProductUI/Models/Look/ManualAppearanceSource.h"

#include <utility>

namespace quorvel {

Observers::Token ManualAppearanceSource::observe(Observers::Callback callback) {
  return observers_.add(std::move(callback));
}

void ManualAppearanceSource::set(DesktopAppearance appearance) {
  if (appearance == current_) return;
  // Stored before notify(), so a callback that reads current() sees the new value.
  current_ = appearance;
  observers_.notify();
}

}  // namespace quorvel
