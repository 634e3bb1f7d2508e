#pragma once
// Which applications and processes can be heard right now: the sound server's process objects grouped
// by owner. One read gives a list; an observation keeps a stream of lists up to date while processes
// come, go and start or stop playing, coalescing bursts of notifications into one read 0.1 s after the
// last and delivering only lists that differ from the one before.
//
// Confined to the main executor: every operation is called there and every listener and task hops
// there, holding the catalog weakly. Process reading and owner resolution of a read run on the pool.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AudioHardware/AudioHardware.h"
#include "AudioHardware/AudioHardwareError.h"
#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Expected.h"
#include "SourceCatalog/AudioSource.h"
#include "SourceCatalog/ProcessInfoProviding.h"

namespace quorvel {

class Executor;
class PropertyListener;

class AudioSourceCatalog final : public std::enable_shared_from_this<AudioSourceCatalog> {
 public:
  static constexpr double debounceInterval = 0.1;

  using Sources = std::vector<AudioSource>;
  using Sleep = std::function<Task<Expected<void, Cancelled>>(double seconds)>;

  // Where the catalog runs and what it asks.
  struct Environment {
    AudioHardware* hardware = nullptr;
    Executor* main = nullptr;
    // Runs the process reading and owner resolution of a read.
    Executor* pool = nullptr;
    // Sleeps on the continuous clock; ends early, failing, when its task is cancelled.
    Sleep sleep;

    // The shared sound-server connection, the user-initiated pool and the continuous clock.
    static Environment live(Executor& main);
  };

  // Touches no platform service.
  static std::shared_ptr<AudioSourceCatalog> make(std::shared_ptr<const ProcessInfoProviding> provider,
                                                  Environment environment);
  AudioSourceCatalog(const AudioSourceCatalog&) = delete;
  AudioSourceCatalog& operator=(const AudioSourceCatalog&) = delete;
  ~AudioSourceCatalog();

  const ProcessInfoProviding& provider() const { return *provider_; }

  // The sources of the moment, read and resolved on `pool`; resumes on the caller's executor.
  static Task<Expected<Sources, AudioHardwareError>> read(std::shared_ptr<const ProcessInfoProviding> provider,
                                                          AudioHardware& hardware, Executor& pool);
  // The same work on the calling thread.
  Expected<Sources, AudioHardwareError> snapshot() const;

  // Ends any earlier observation and starts one: the first list comes after the first read, later ones
  // after changes. Fails, handing out no stream, when the server refuses the process-list listener.
  Expected<AsyncStream<Sources>, AudioHardwareError> startObserving();
  // Harmless when nothing is observed.
  void stopObserving();

  // The freedesktop icon name the interface shows for the source: its application's icon, else a
  // generic application or executable icon.
  static std::string icon(const AudioSource& source);

  // The sources the query names: by identifier, else by whole name, else by part of the name; letter
  // case ignored, blanks around the query too, input order kept.
  static Sources match(std::string_view query, const Sources& sources);

 private:
  AudioSourceCatalog(std::shared_ptr<const ProcessInfoProviding> provider, Environment environment);

  bool observing() const { return continuation_.has_value(); }
  void syncProcessListeners();
  void scheduleEmit();
  static Task<void> emit(std::weak_ptr<AudioSourceCatalog> catalog, std::int64_t generation, bool stopOnFailure);
  static Task<void> emitAfterQuiet(std::weak_ptr<AudioSourceCatalog> catalog, std::int64_t generation);
  // A listener handler: hops onto the main executor and runs `react` if the catalog is still there.
  std::function<void(std::vector<AudioObjectPropertyAddress>)> onMain(std::function<void(AudioSourceCatalog&)> react);

  std::shared_ptr<const ProcessInfoProviding> provider_;
  Environment environment_;
  std::shared_ptr<PropertyListener> listListener_;
  std::map<AudioObjectID, std::shared_ptr<PropertyListener>> processListeners_;
  std::optional<AsyncStream<Sources>::Continuation> continuation_;
  std::optional<TaskHandle<void>> pendingEmit_;
  std::optional<Sources> lastEmitted_;
  std::int64_t generation_ = 0;
};

}  // namespace quorvel
