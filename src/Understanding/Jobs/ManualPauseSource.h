#pragma once
// A pause source switched by hand: the composition's "recording" source, set while a screen recording
// runs. Usable from any thread.
//
// Two locks, taken in this order: `telling` for the whole of one announcement (a change, or a new
// listener being told the current state), so every listener first gets the state at the moment it
// joined and then every later change, in order; `state` for the flag and the listeners, never held
// while a value is handed over.
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>

#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Text/Uuid.h"
#include "Understanding/Jobs/UnderstandingPauseSource.h"

namespace quorvel {

class ManualPauseSource final : public UnderstandingPauseSource {
 public:
  explicit ManualPauseSource(bool paused);

  // Tells every listener when the value differs from the current state; otherwise nobody hears.
  void set(bool paused);
  // The state now, without waiting for an announcement under way.
  bool isPausedNow() const;
  // The listener streams still open.
  std::size_t listenerCount() const;

  Task<bool> isPaused() override;
  AsyncStream<bool> pauseStates() override;

 private:
  using Feed = AsyncStream<bool>::Continuation;

  // Shared with the streams' end handlers, which hold it weakly.
  struct Shared {
    std::mutex state;
    bool paused = false;
    std::map<Uuid, Feed> feeds;
  };

  std::mutex telling_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace quorvel
