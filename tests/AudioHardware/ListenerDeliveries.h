#pragma once
// What a property listener's handler received, from whichever thread delivers it, and the waits for a
// count of deliveries, which end as soon as they have come.
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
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
  // How many deliveries named the selector, and the wait for a count of them.
  std::size_t announced(std::uint32_t selector) {
    const std::lock_guard lock(mutex_);
    return announcedLocked(selector);
  }
  bool waitForAnnounced(std::uint32_t selector, std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, patience, [&] { return announcedLocked(selector) >= count; });
  }

 private:
  std::size_t announcedLocked(std::uint32_t selector) const {
    return static_cast<std::size_t>(std::count_if(received_.begin(), received_.end(), [&](const Addresses& addresses) {
      return std::any_of(addresses.begin(), addresses.end(),
                         [&](const AudioObjectPropertyAddress& address) { return address.selector == selector; });
    }));
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Addresses> received_;
};

}  // namespace quorvel::testing
