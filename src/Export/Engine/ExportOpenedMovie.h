#pragma once
// A recording opened for export: its video track, its sound track and its microphone track (the
// first audio track named "Microphone"; any other first audio track is the sound), the picture size as
// stored and as displayed, the display matrix, and the facts the export window shows. The frame times
// come from one pass over the video packets, without decoding; FFmpeg applies edit lists itself, so
// packets it marks to be discarded are no frames. That pass reads the whole file and looks at its
// cancellation at every packet; a listing it made can open the same file again without one.
//
// The file is opened read-only as an untrusted movie (see MovieContainer). One user at a time: the GIF
// writer and the movie session seek and read its container.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "Export/Engine/ExportCancellation.h"
#include "Export/Values/ExportError.h"
#include "Export/Values/ExportFrames.h"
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

// A file as it was opened: one rewritten or replaced since differs in one of these.
struct ExportFileState {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;

  bool operator==(const ExportFileState&) const = default;
};

class ExportOpenedMovie {
 public:
  // The frames one pass listed, and the file they were listed from.
  struct Listing {
    ExportFileState file;
    ExportFrames frames;
  };

  // sourceUnreadable when the file is no movie with a video track whose frames can be listed, or one cut
  // short; cancelled when `cancellation` is set before the pass ends.
  static Expected<ExportOpenedMovie, ExportError> load(const std::filesystem::path& url,
                                                       const ExportCancellation& cancellation);
  // Opened with the frames of an earlier listing, without a pass; none when the file cannot be opened or
  // is no longer the one listed.
  static std::optional<ExportOpenedMovie> reopen(const std::filesystem::path& url, const Listing& listing);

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
  Listing listing() const { return {file_, facts_->frames}; }

 private:
  struct Container;
  ExportOpenedMovie() = default;
  // Lists the frames with `cancellation`, or takes them from `listed` when the file is still that one.
  static Expected<ExportOpenedMovie, ExportError> open(const std::filesystem::path& url,
                                                       const ExportCancellation* cancellation, const Listing* listed);

  std::unique_ptr<Container> container_;
  ExportFileState file_;
  int video_ = -1;
  std::optional<int> sound_;
  std::optional<int> microphone_;
  ExportPixelSize storedSize_;
  ExportTransform transform_;
  std::array<std::int32_t, 9> displayMatrix_{};
  std::optional<ExportSource> facts_;
};

}  // namespace quorvel
