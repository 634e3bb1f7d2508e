#pragma once
// What a test reads back from a movie file with libavformat: its tracks in order, and per track its
// packets' key frames and where its last packet ends.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::testing {

struct TrackFacts {
  // FFmpeg's names: "video" or "audio"; "h264", "hevc", "aac".
  std::string kind;
  std::string codec;
  std::string codecTag;
  int width = 0;
  int height = 0;
  int channels = 0;
  int sampleRate = 0;
  std::optional<std::string> name;
  // FFmpeg's names of the YCbCr matrix and range the track states: "smpte170m", "tv"; "unknown" when
  // it states none.
  std::string colourMatrix;
  std::string colourRange;
  std::int64_t packets = 0;
  // Indices of the packets that are key frames.
  std::vector<std::int64_t> keyPackets;
  // Seconds.
  double start = 0;
  double end = 0;
};

// Absent when the file cannot be read as a movie.
std::optional<std::vector<TrackFacts>> movieFacts(const std::filesystem::path& path);

}  // namespace quorvel::testing
