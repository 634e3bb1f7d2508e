#pragma once
// A recording opened for export: its video track, its sound track and its microphone track (the
// first audio track named "Microphone"; any other first audio track is the sound), the picture size as
// stored and as displayed, the display matrix, and the facts the export window shows. The frame times
// come from one pass over the video packets, without decoding; FFmpeg applies edit lists itself, so
// packets it marks to be discarded are no frames.
//
// The file is opened read-only as an untrusted movie (see MovieContainer). One user at a time: the GIF
// writer and the movie session seek and read its container.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "Export/Values/ExportError.h"
#include "Export/Values/ExportPixelSize.h"
#include "Export/Values/ExportSource.h"
#include "QuorvelCore/Expected.h"

struct AVFormatContext;

namespace quorvel {

// The 2-D transform that turns stored pictures into their displayed orientation.
struct ExportTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  // Turned by a quarter either way.
  bool isQuarterTurn() const;

  bool operator==(const ExportTransform&) const = default;
};

class ExportOpenedMovie {
 public:
  // sourceUnreadable when the file is no movie with a video track whose frames can be listed.
  static Expected<ExportOpenedMovie, ExportError> load(const std::filesystem::path& url);

  ExportOpenedMovie(ExportOpenedMovie&&) noexcept;
  ExportOpenedMovie& operator=(ExportOpenedMovie&&) noexcept;
  ~ExportOpenedMovie();

  AVFormatContext* format() const;
  int video() const { return video_; }
  std::optional<int> sound() const { return sound_; }
  std::optional<int> microphone() const { return microphone_; }
  const ExportPixelSize& storedSize() const { return storedSize_; }
  const ExportTransform& transform() const { return transform_; }
  // The display matrix as movie files store it (16.16 and 2.30 fixed point), identity when none.
  const std::array<std::int32_t, 9>& displayMatrix() const { return displayMatrix_; }
  const ExportSource& facts() const { return *facts_; }

 private:
  struct Container;
  ExportOpenedMovie() = default;

  std::unique_ptr<Container> container_;
  int video_ = -1;
  std::optional<int> sound_;
  std::optional<int> microphone_;
  ExportPixelSize storedSize_;
  ExportTransform transform_;
  std::array<std::int32_t, 9> displayMatrix_{};
  std::optional<ExportSource> facts_;
};

}  // namespace quorvel
