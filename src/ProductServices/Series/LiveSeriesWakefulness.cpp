/*
 * Holds at most one idle-sleep assertion from begin to end: a second begin keeps the one already
 * there, and an end without one does nothing.
 */
#include "ProductServices/Series/LiveSeriesWakefulness.h"

#include <utility>

namespace quorvel {

LiveSeriesWakefulness::LiveSeriesWakefulness(const ProductIdentity& identity,
                                             std::shared_ptr<SleepInhibiting> inhibitor)
    : reason_(identity.name + " screenshot series"), inhibitor_(std::move(inhibitor)) {}

void LiveSeriesWakefulness::begin() {
  if (!assertion_) assertion_.emplace(reason_, inhibitor_);
}

void LiveSeriesWakefulness::end() { assertion_.reset(); }

}  // namespace quorvel
