#include "VideoCapture/TapSound/TapSoundSinkError.h"

#include <fmt/format.h>

#include <cmath>

namespace quorvel {

std::string TapSoundSinkError::reason() const {
  // Adding 0 turns the -0 of a rate just below zero into 0.
  const std::string rate =
      std::isfinite(sampleRate) ? fmt::format("{:.0f} Hz", std::trunc(sampleRate) + 0.0) : "an unreadable rate";
  return fmt::format("The tapped sound arrives as {} channels at {}, which the movie cannot hold.", channels, rate);
}

}  // namespace quorvel
