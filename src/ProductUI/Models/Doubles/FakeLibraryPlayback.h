#pragma once
// Plays a recording that does not exist, driven step by step by the test, with the events a real player
// sends; records every call. It shows no moving picture. Main executor only; made by make().
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "ProductUI/Models/Detail/LibraryPlayback.h"
#include "QuorvelCore/Concurrency/Executor.h"

namespace quorvel {

class FakeLibraryPlayback final : public LibraryPlayback, public std::enable_shared_from_this<FakeLibraryPlayback> {
 public:
  struct Call {
    enum class Kind { load, seek, play, pause, unload };
    Kind kind = Kind::play;
    std::filesystem::path file;
    double seconds = 0;

    static Call load(std::filesystem::path file) { return {Kind::load, std::move(file), 0}; }
    static Call seek(double seconds) { return {Kind::seek, {}, seconds}; }
    static Call of(Kind kind) { return {kind, {}, 0}; }

    bool operator==(const Call&) const = default;
  };

  // `plays` false: a loaded movie fails to load.
  static std::shared_ptr<FakeLibraryPlayback> make(Executor& mainExecutor, double duration, bool plays);

  // Sends `ready` (or `failed` when it does not play), after resetting the playhead.
  void load(const std::filesystem::path& file) override;
  void play() override;
  void pause() override;
  // Holds the playhead to 0 ... duration.
  void seek(double seconds) override;
  void unload() override;
  // A new stream that hears every later event; opened on a loaded movie it first gets `ready` (or
  // `failed`) of its own.
  AsyncStream<LibraryPlaybackEvent> events() override;

  // Ends every open stream, so that no listener waits on the double once a test is over.
  void finish();
  // While playing: moves the playhead to `seconds`, not held to any range. Not recorded as a call.
  void advance(double seconds);
  // While playing: the playhead reaches the end and playback stops. Not recorded as a call.
  void reachEnd();

  const std::vector<Call>& calls() const { return calls_; }
  // Every seek as asked, before holding.
  std::vector<double> seeks() const;
  bool isPlaying() const { return isPlaying_; }
  double time() const { return time_; }
  const std::optional<std::filesystem::path>& loaded() const { return loaded_; }
  std::size_t listenerCount() const { return listeners_.size(); }

  // Take effect at the next call that reads them.
  double duration;
  bool plays;

 private:
  FakeLibraryPlayback(Executor& mainExecutor, double duration, bool plays)
      : duration(duration), plays(plays), main_(mainExecutor) {}

  void send(const LibraryPlaybackEvent& event) const;
  bool isPlayable() const { return loaded_ && plays; }

  Executor& main_;
  std::vector<Call> calls_;
  bool isPlaying_ = false;
  double time_ = 0;
  std::optional<std::filesystem::path> loaded_;
  std::map<std::uint64_t, AsyncStream<LibraryPlaybackEvent>::Continuation> listeners_;
  std::uint64_t nextListener_ = 0;
};

}  // namespace quorvel
