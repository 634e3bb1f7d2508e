#pragma once
// The sound-server layer on PulseAudio (or PipeWire's PulseAudio server): one connection on a threaded
// main loop, made on first use and made again after the server went away. Every read asks the server
// afresh and waits at most the deadline ('nrdy'); a server that is gone answers 'stop'. One
// subscription to the server's events is fanned out to the listeners as property changes, and a
// reconnection is announced as 'srst' on the system object.
#include <chrono>
#include <memory>

#include "AudioHardware/AudioHardware.h"

namespace quorvel {

class LiveAudioHardware final : public AudioHardware {
 public:
  // The connection every part of the program shares.
  static LiveAudioHardware& shared();

  explicit LiveAudioHardware(std::chrono::milliseconds deadline = std::chrono::seconds(2));
  LiveAudioHardware(const LiveAudioHardware&) = delete;
  LiveAudioHardware& operator=(const LiveAudioHardware&) = delete;
  ~LiveAudioHardware() override;

  bool hasProperty(AudioObjectID object, AudioObjectPropertyAddress address) override;
  Expected<bool, AudioStatus> isPropertySettable(AudioObjectID object, AudioObjectPropertyAddress address) override;
  Expected<std::uint32_t, AudioStatus> propertyDataSize(AudioObjectID object, AudioObjectPropertyAddress address,
                                                        std::span<const std::byte> qualifier) override;
  Expected<std::uint32_t, AudioStatus> propertyData(AudioObjectID object, AudioObjectPropertyAddress address,
                                                    std::span<const std::byte> qualifier,
                                                    std::span<std::byte> data) override;
  Expected<std::optional<std::string>, AudioStatus> propertyText(AudioObjectID object,
                                                                 AudioObjectPropertyAddress address) override;
  Expected<void, AudioStatus> setPropertyData(AudioObjectID object, AudioObjectPropertyAddress address,
                                              std::span<const std::byte> data) override;
  Expected<void, AudioStatus> addPropertyListener(AudioObjectID object, AudioObjectPropertyAddress address,
                                                  ListenerProc proc, void* clientData) override;
  Expected<void, AudioStatus> removePropertyListener(AudioObjectID object, AudioObjectPropertyAddress address,
                                                     ListenerProc proc, void* clientData) override;

 private:
  class Connection;
  std::unique_ptr<Connection> connection_;
};

}  // namespace quorvel
