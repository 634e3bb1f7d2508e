/*
 * Opens a recording, picks its video, sound and microphone tracks, and gathers the facts an export
 * needs: frame times, shown size, rate and orientation. load() and reopen() share open(): the
 * first reads all packets to list the frames, the second takes the frames from an earlier listing
 * if the file's state still matches. Track choice comes before the packet pass, because the pass
 * relies on unused streams being discarded. The result owns the open container, from which
 * format() lends its pointer.
 */
#include "Export/Engine/ExportOpenedMovie.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Export/Engine/ExportMediaTime.h"
#include "MovieFiles/MovieContainer.h"
#include "MovieFiles/StoredTrackName.h"
#include "QuorvelCore/Files/UntrustedFile.h"

namespace quorvel {
namespace {

ExportError openerUnreadable() { return ExportError::of(ExportError::Kind::sourceUnreadable); }

// Infinite or undefined sides become 0, and the clamp keeps the cast within the 64-bit range.
std::int64_t openerRounded(double side) {
  if (!std::isfinite(side)) return 0;
  return static_cast<std::int64_t>(std::clamp(std::round(side), -1e15, 1e15));
}

// Every video packet's presentation time, in the order read; none when reading breaks off, is
// cancelled, or meets a sample of a used track cut short: a recording cut short ends in one, which no
// decoder takes, and holds less than its header says.
std::optional<std::vector<ExportTime>> openerFrameTimes(const MovieContainer& movie, int video,
                                                        const ExportCancellation& cancellation) {
  AVFormatContext* format = movie.format();
  AVPacket* packet = av_packet_alloc();
  if (packet == nullptr) return std::nullopt;
  const AVRational timeBase = format->streams[video]->time_base;
  std::vector<ExportTime> times;
  int read = 0;
  while (!cancellation.isCancelled() && (read = av_read_frame(format, packet)) >= 0) {
    if (!movie.holdsWholeSample(*packet)) {
      av_packet_unref(packet);
      break;
    }
    // Packets flagged for discard are not meant for output, so they do not count as frames.
    // Packets without a timestamp, or with one that does not convert, are passed over without
    // failing the listing.
    const bool frame = packet->stream_index == video && (packet->flags & AV_PKT_FLAG_DISCARD) == 0;
    if (frame && packet->pts != AV_NOPTS_VALUE) {
      if (const auto time = ExportMediaTime::fromStream(packet->pts, timeBase)) times.push_back(*time);
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  // Only a read that reached the end of the file leaves AVERROR_EOF here. Cancellation and a cut
  // sample leave the loop with another value, so a partial list is never returned.
  if (read != AVERROR_EOF) return std::nullopt;
  return times;
}

// Asked of the open descriptor, not the path, so it describes the very file being read even if the
// path is replaced meanwhile.
std::optional<ExportFileState> openerFileState(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return std::nullopt;
  return ExportFileState{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                         static_cast<std::int64_t>(status.st_size), static_cast<std::int64_t>(status.st_mtim.tv_sec),
                         static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
}

// Where the track's time range ends: its start plus its duration, when the file says.
std::optional<ExportTime> openerTrackEnd(const AVStream& stream) {
  if (stream.duration == AV_NOPTS_VALUE || stream.duration <= 0) return std::nullopt;
  const std::int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
  // Tested by subtraction, because adding first could overflow.
  if (start > std::numeric_limits<std::int64_t>::max() - stream.duration) return std::nullopt;
  return ExportMediaTime::fromStream(start + stream.duration, stream.time_base);
}

// The first two columns are 16.16 fixed point, so 65536 becomes 1.0. The third column, at indexes
// 2, 5 and 8, has no place in a flat transform and is left out.
ExportTransform openerTransform(const std::array<std::int32_t, 9>& matrix) {
  constexpr double fixed16 = 65536.0;
  return {matrix[0] / fixed16, matrix[1] / fixed16, matrix[3] / fixed16,
          matrix[4] / fixed16, matrix[6] / fixed16, matrix[7] / fixed16};
}

}  // namespace

// In a quarter turn b and c are near 1 or -1, and width and height trade places; unturned or
// upside down, both are near 0.
bool ExportTransform::isQuarterTurn() const { return std::abs(b) > 0.5 && std::abs(c) > 0.5; }

struct ExportOpenedMovie::Container {
  MovieContainer movie;
};

// The moves and the destructor are defaulted here, where Container is a complete type.
ExportOpenedMovie::ExportOpenedMovie(ExportOpenedMovie&&) noexcept = default;
ExportOpenedMovie& ExportOpenedMovie::operator=(ExportOpenedMovie&&) noexcept = default;
ExportOpenedMovie::~ExportOpenedMovie() = default;

AVFormatContext* ExportOpenedMovie::format() const { return container_->movie.format(); }

Expected<ExportOpenedMovie, ExportError> ExportOpenedMovie::load(const std::filesystem::path& url,
                                                                 const ExportCancellation& cancellation) {
  return open(url, &cancellation, nullptr);
}

std::optional<ExportOpenedMovie> ExportOpenedMovie::reopen(const std::filesystem::path& url, const Listing& listing) {
  // No cancellation is passed because a given listing makes the packet pass unnecessary. Every
  // failure turns into none, which sends the caller back to load().
  auto opened = open(url, nullptr, &listing);
  if (!opened) return std::nullopt;
  return std::move(*opened);
}

// Needs either a listing or a cancellation: without a listing, `cancellation` is dereferenced for
// the packet pass.
Expected<ExportOpenedMovie, ExportError> ExportOpenedMovie::open(const std::filesystem::path& url,
                                                                 const ExportCancellation* cancellation,
                                                                 const Listing* listed) {
  auto file = UntrustedFile::open(url);
  if (!file) return unexpected(openerUnreadable());
  // Read before the container takes the file over. With a listing, a differing state refuses the
  // file, since the listed frames may no longer match it.
  const auto state = openerFileState(file->get());
  if (!state || (listed != nullptr && listed->file != *state)) return unexpected(openerUnreadable());
  auto movie = MovieContainer::open(std::move(*file));
  if (!movie) return unexpected(openerUnreadable());
  ExportOpenedMovie opened;
  opened.container_ = std::make_unique<Container>(Container{std::move(*movie)});
  opened.file_ = *state;
  AVFormatContext* format = opened.format();

  for (unsigned index = 0; index < format->nb_streams; ++index) {
    const AVStream& stream = *format->streams[index];
    const AVMediaType type = stream.codecpar->codec_type;
    // Takes the first real video stream; cover art is also stored as a video stream, marked as an
    // attached picture.
    if (type == AVMEDIA_TYPE_VIDEO && opened.video_ < 0 && (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) == 0) {
      opened.video_ = static_cast<int>(index);
    } else if (type == AVMEDIA_TYPE_AUDIO) {
      // The name is compared exactly: "microphone" in lower case is sound.
      const bool named = storedTrackName(stream) == std::string(ExportSource::microphoneTrackName);
      std::optional<int>& role = named ? opened.microphone_ : opened.sound_;
      // The first track of each role is kept; further ones are discarded below.
      if (!role) role = static_cast<int>(index);
    }
  }
  if (opened.video_ < 0) return unexpected(openerUnreadable());
  // Must come before the packet pass, so that reading skips the unused streams.
  for (unsigned index = 0; index < format->nb_streams; ++index) {
    const bool used = static_cast<int>(index) == opened.video_ || opened.sound_ == static_cast<int>(index) ||
                      opened.microphone_ == static_cast<int>(index);
    format->streams[index]->discard = used ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  }

  const AVStream& video = *format->streams[opened.video_];
  std::optional<ExportFrames> frames;
  if (listed != nullptr) {
    frames = listed->frames;
  } else {
    const auto times = openerFrameTimes(opened.container_->movie, opened.video_, *cancellation);
    // Both cancellation and a broken file give no times, so cancellation is asked first to report
    // the right error.
    if (!times && cancellation->isCancelled()) return unexpected(ExportError::of(ExportError::Kind::cancelled));
    if (!times || times->empty()) return unexpected(openerUnreadable());
    frames = ExportFrames::make(*times, openerTrackEnd(video).value_or(times->back()));
  }
  if (!frames) return unexpected(openerUnreadable());

  // The identity, used when the track has no matrix: 1 << 16 is 1.0 in 16.16 and 1 << 30 is 1.0 in
  // the corner's 2.30.
  opened.displayMatrix_ = {1 << 16, 0, 0, 0, 1 << 16, 0, 0, 0, 1 << 30};
  if (const std::uint8_t* matrix = av_stream_get_side_data(&video, AV_PKT_DATA_DISPLAYMATRIX, nullptr)) {
    std::copy_n(reinterpret_cast<const std::int32_t*>(matrix), 9, opened.displayMatrix_.begin());
  }
  opened.transform_ = openerTransform(opened.displayMatrix_);
  const ExportTransform& t = opened.transform_;
  const double width = video.codecpar->width;
  const double height = video.codecpar->height;
  // The frame's four corners after the transform; the shift is left out because it does not change
  // the extent. For 1920 × 1080 with a = 0, b = 1, c = -1, d = 0, x spans -1080 to 0 and y spans 0
  // to 1920, so the shown size is 1080 × 1920.
  const double xs[] = {0, t.a * width, t.c * height, t.a * width + t.c * height};
  const double ys[] = {0, t.b * width, t.d * height, t.b * width + t.d * height};
  const auto [left, right] = std::minmax_element(std::begin(xs), std::end(xs));
  const auto [top, bottom] = std::minmax_element(std::begin(ys), std::end(ys));
  const ExportPixelSize shown{openerRounded(*right - *left), openerRounded(*bottom - *top)};
  opened.storedSize_ = {openerRounded(width), openerRounded(height)};
  if (opened.storedSize_.width < 1 || opened.storedSize_.height < 1) return unexpected(openerUnreadable());

  const AVRational rate = video.avg_frame_rate;
  // A missing or invalid rate becomes 0.0 and does not refuse the recording.
  const double framesPerSecond = rate.den > 0 && rate.num > 0 ? static_cast<float>(av_q2d(rate)) : 0.0;
  opened.facts_.emplace(url, shown, std::move(*frames), framesPerSecond, opened.sound_.has_value(),
                        opened.microphone_.has_value());
  return opened;
}

}  // namespace quorvel
