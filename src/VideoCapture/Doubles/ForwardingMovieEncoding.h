#pragma once
// A movie encoding that hands every call to another one: a test derives from it to change how one call
// answers, a track's room, and keeps the live encoding for everything else.
#include <memory>

#include "VideoCapture/MovieEncoding.h"

namespace quorvel {

class ForwardingMovieEncoding : public MovieEncoding {
 public:
  explicit ForwardingMovieEncoding(std::unique_ptr<MovieEncoding> encoding) : encoding_(std::move(encoding)) {}

  void startSession(std::int64_t at) override;
  bool isReady(MovieTrack track) const override;
  bool appendPicture(FrameReference picture, std::int64_t at) override;
  bool appendSound(MovieTrack track, std::shared_ptr<const SoundSampleBuffer> sound, std::int64_t at) override;
  void endSession(std::int64_t at) override;
  Task<std::optional<std::string>> finish() override;
  void cancel() override;
  std::optional<std::string> failure() const override;
  std::string name() const override;

 protected:
  const MovieEncoding& forwarded() const { return *encoding_; }

 private:
  std::unique_ptr<MovieEncoding> encoding_;
};

}  // namespace quorvel
