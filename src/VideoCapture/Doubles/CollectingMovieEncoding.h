#pragma once
// A movie encoding that keeps what it is given: the session's start and end, the time of every
// picture, and the time and frame count of every sound block per track. Tests set which tracks are
// ready and make appends fail. Thread-safe, so that a test can read it beside the writer's queue.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "VideoCapture/MovieEncoding.h"

namespace quorvel {

class CollectingMovieEncoding final : public MovieEncoding {
 public:
  struct SoundBlock {
    std::int64_t at = 0;
    std::int64_t frames = 0;
    // Every sample is zero.
    bool silent = false;
    bool operator==(const SoundBlock&) const = default;
  };
  struct Record {
    std::optional<std::int64_t> sessionStart;
    std::optional<std::int64_t> sessionEnd;
    std::vector<std::int64_t> pictures;
    std::map<MovieTrack, std::vector<SoundBlock>> sound;
    bool finished = false;
    bool cancelled = false;
  };

  void setReady(MovieTrack track, bool ready);
  // From now on every append is refused with this text.
  void failWith(std::string failure);
  Record record() const;

  void startSession(std::int64_t at) override;
  bool isReady(MovieTrack track) const override;
  bool appendPicture(FrameReference picture, std::int64_t at) override;
  bool appendSound(MovieTrack track, std::shared_ptr<const SoundSampleBuffer> sound, std::int64_t at) override;
  void endSession(std::int64_t at) override;
  Task<std::optional<std::string>> finish() override;
  void cancel() override;
  std::optional<std::string> failure() const override;
  std::string name() const override { return "collecting"; }

 private:
  mutable std::mutex mutex_;
  Record record_;
  std::set<MovieTrack> notReady_;
  std::optional<std::string> failure_;
};

}  // namespace quorvel
