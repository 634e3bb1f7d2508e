#pragma once
// Between the recording engine, the recording model and the library: the engine hands every saved video
// here, the feed passes it to the library's sink and then tells every listener; the model reports
// through it whether a recording runs, when one got its identity and when one ended with nothing saved.
// Every operation may be called from any thread.
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Text/Uuid.h"
#include "Recording/RecordingEvent.h"
#include "VideoRecorderModel/VideoRecordingEngineProtocol.h"

namespace quorvel {

class RecordingFeed final : public VideoLibrarySink, public std::enable_shared_from_this<RecordingFeed> {
 public:
  // Shared, so that a listener's stream can hold the feed weakly and never keeps it alive.
  static std::shared_ptr<RecordingFeed> make(std::shared_ptr<VideoLibrarySink> library = nullptr);

  // The latest sink wins.
  void connect(std::shared_ptr<VideoLibrarySink> library);
  bool isRecording() const;

  // A stream for one listener, without a buffer limit, beginning with the current flag. The feed never
  // finishes it; it is forgotten when its listener stops.
  AsyncStream<RecordingEvent> events();

  // Passes the video to the library's sink (nowhere when none is connected yet), then tells the
  // listeners: `recovered`, or `saved` preceded by `started` unless that identity was announced.
  Task<void> videoSaved(SavedVideo video) override;

  // Tells listeners only when the flag changes.
  void setRecording(bool isRecording);
  // Tells listeners once per identity in the feed's lifetime.
  void announceStarted(const Uuid& id);
  // Tells listeners only of an identity that was announced.
  void announceDiscarded(const Uuid& id);

  // Listeners whose streams have not ended, for checks that none is kept after it left.
  std::size_t listenerCount() const;

 private:
  explicit RecordingFeed(std::shared_ptr<VideoLibrarySink> library);

  // With the lock held, so that every listener sees the same order and a new listener's first event
  // cannot be overtaken. Yielding never waits for a listener.
  void broadcast(const RecordingEvent& event);

  mutable std::mutex mutex_;
  bool isRecording_ = false;
  std::shared_ptr<VideoLibrarySink> library_;
  // Only ever grows.
  std::set<Uuid> announced_;
  std::map<Uuid, AsyncStream<RecordingEvent>::Continuation> listeners_;
};

}  // namespace quorvel
