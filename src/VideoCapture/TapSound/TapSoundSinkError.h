#pragma once
// A tapped sound format the movie cannot hold, with the sentence a person is shown.
#include <cstdint>
#include <string>

namespace quorvel {

struct TapSoundSinkError {
  double sampleRate = 0;
  std::int64_t channels = 0;

  static TapSoundSinkError unsupportedFormat(double sampleRate, std::int64_t channels) {
    return {sampleRate, channels};
  }

  // The rate cut to whole hertz; a rate that is no number reads as an unreadable rate.
  std::string reason() const;
  bool operator==(const TapSoundSinkError&) const = default;
};

}  // namespace quorvel
