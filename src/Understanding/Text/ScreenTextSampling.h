#pragma once
// How the screen-text reader samples a movie: which frames it looks at, how often it reads text at
// most, and how small a change still counts as the same picture.
namespace quorvel {

struct ScreenTextSampling {
  // Seconds between the frames asked of the frame reader.
  double checkEvery = 1.0;
  // The least movie time, in seconds, between two frames whose text is read.
  double recogniseAtMostEvery = 2.0;
  // The largest block change, in brightness levels of 0...255, at which a frame counts as unchanged.
  double unchangedThreshold = 4.0;

  static const ScreenTextSampling standard;

  bool operator==(const ScreenTextSampling&) const = default;
};

inline constexpr ScreenTextSampling ScreenTextSampling::standard{};

}  // namespace quorvel
