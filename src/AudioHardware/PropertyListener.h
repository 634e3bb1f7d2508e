#pragma once
// Hears about changes of some properties of one object. Each notification is filtered down to the
// addresses asked for and handed to the handler on a serial executor of the listener's own, or to an
// asynchronous stream. Cancelling, or dropping the last reference, removes every registration; no
// handler starts after cancel() returned.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "AudioHardware/AudioHardware.h"
#include "AudioHardware/AudioHardwareError.h"
#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class SerialExecutor;

class PropertyListener {
 public:
  using Handler = std::function<void(std::vector<AudioObjectPropertyAddress>)>;
  using Events = AsyncStream<std::vector<AudioObjectPropertyAddress>>;

  // 'nope' for no selectors, or for a selector the server may announce from its real-time thread
  // ('goin', 'over'); nothing is registered then.
  static Expected<std::shared_ptr<PropertyListener>, AudioHardwareError> make(
      AudioHardware& hardware, AudioObjectID objectID, const std::vector<std::uint32_t>& selectors, std::uint32_t scope,
      std::uint32_t element, Handler handler);

  struct Streaming {
    // Keep it: dropping it cancels the listener, which finishes the stream.
    std::shared_ptr<PropertyListener> listener;
    // Buffers the newest 64 notifications; a consumer that stops cancels the listener.
    Events events;
  };
  static Expected<Streaming, AudioHardwareError> stream(AudioHardware& hardware, AudioObjectID objectID,
                                                        const std::vector<std::uint32_t>& selectors,
                                                        std::uint32_t scope, std::uint32_t element);

  PropertyListener(const PropertyListener&) = delete;
  PropertyListener& operator=(const PropertyListener&) = delete;
  ~PropertyListener();

  // Idempotent; never fails (a registration the server will not give back is logged and left inert).
  void cancel();

  AudioObjectID objectID() const { return objectID_; }
  const std::vector<AudioObjectPropertyAddress>& addresses() const { return addresses_; }

 private:
  struct Target;
  struct Shared;

  PropertyListener(AudioHardware& hardware, AudioObjectID objectID, std::shared_ptr<Shared> shared);
  static void notify(AudioObjectID object, std::span<const AudioObjectPropertyAddress> addresses, void* clientData);
  // Removes the registrations made so far, logging each the server refuses.
  void removeRegistrations();
  // A target whose registration the server would not give back.
  static void keepForTheProcess(Target* target);

  AudioHardware* hardware_;
  AudioObjectID objectID_;
  std::vector<AudioObjectPropertyAddress> addresses_;
  std::vector<Target*> registrations_;
  std::shared_ptr<Shared> shared_;
  std::mutex cancelMutex_;
  bool cancelled_ = false;
  std::function<void()> onCancel_;
};

}  // namespace quorvel
