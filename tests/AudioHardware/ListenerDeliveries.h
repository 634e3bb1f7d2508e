#pragma once
// What a property listener's handler received, from whichever thread delivers it, and the waits for a
// count of deliveries, which end as soon as they have come.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

#include "AudioHardware/PropertyListener.h"
#include "Support/Patience.h"

namespace quorvel::testing {

class ListenerDeliveries {
 public:
  using Addresses = std::vector<AudioObjectPropertyAddress>;

  PropertyListener::Handler handler() {
    return [this](Addresses addresses) {
      const std::lock_guard lock(mutex_);
      received_.push_back(std::move(addresses));
      changed_.notify_all();
    };
  }
  // False only when they never came: the wait hung.
  bool waitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, patience, [&] { return received_.size() >= count; });
  }
  std::vector<Addresses> received() {
    const std::lock_guard lock(mutex_);
    return received_;
  }
  std::size_t count() {
    const std::lock_guard lock(mutex_);
    return received_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Addresses> received_;
};

}  // namespace quorvel::testing
