/*
 * Remuxes a movie: packets go from the source's demuxer to a new QuickTime muxer without passing a
 * codec. The source is opened first, then the destination is created, the streams are mirrored and
 * the packets are copied in reading order. One packet per track is held back until the next one
 * shows its duration, which is also where the cut is applied. Errors of the output file take
 * precedence over FFmpeg's own codes, as they name the system's reason. A failed copy is removed
 * at the end.
 */
#include "VideoCapture/MovieCopy.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include "MovieFiles/MovieContainer.h"
#include "MovieFiles/StoredTrackName.h"
#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/FFmpeg/FFmpegErrorText.h"
#include "QuorvelCore/FFmpeg/FFmpegPointers.h"
#include "QuorvelCore/Files/FileSystemCalls.h"
#include "VideoCapture/MovieFileOutput.h"

namespace quorvel {
namespace {

VideoFileError copyFailure(int error) { return {ffmpegErrorText(error)}; }

// Writes every whole packet of the source before `upTo` into the new movie; the error of the first failure.
Expected<void, VideoFileError> copyPackets(const MovieContainer& source, AVFormatContext& output, MovieFileOutput& file,
                                           std::optional<double> upTo) {
  AVFormatContext& input = *source.format();
  // Maps a source stream to its stream in the copy; -1 marks one that is left out, such as a data
  // track.
  std::vector<int> streamOf(input.nb_streams, -1);
  for (unsigned int index = 0; index < input.nb_streams; ++index) {
    const AVStream& from = *input.streams[index];
    const AVMediaType type = from.codecpar->codec_type;
    if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) continue;
    AVStream* to = avformat_new_stream(&output, nullptr);
    if (to == nullptr || avcodec_parameters_copy(to->codecpar, from.codecpar) < 0)
      return unexpected(copyFailure(AVERROR(ENOMEM)));
    // A wish that the muxer may change when it writes the header, which is why packets are
    // rescaled in release.
    to->time_base = from.time_base;
    av_dict_copy(&to->metadata, from.metadata, 0);
    // FFmpeg reads back the handler name only; the name players show is written again from it.
    if (const auto name = storedTrackName(from)) storeTrackName(*to, *name);
    streamOf[index] = to->index;
  }
  // The output belongs to the caller, and the flag tells FFmpeg that this I/O is not its own to
  // close.
  output.pb = file.context();
  output.flags |= AVFMT_FLAG_CUSTOM_IO;
  if (const int written = avformat_write_header(&output, nullptr); written < 0) {
    return unexpected(file.failure() ? VideoFileError{*file.failure()} : copyFailure(written));
  }
  // Fragmented movies keep no duration FFmpeg reads back for a picture, so each packet waits for the
  // next of its track to learn how long it lasts; the last lasts as long as the one before it.
  struct HeldPacket {
    OwnedPacket packet{av_packet_alloc()};
    bool held = false;
    std::int64_t lastDuration = 0;
  };
  std::vector<HeldPacket> held(input.nb_streams);
  OwnedPacket packet(av_packet_alloc());
  if (!packet || std::ranges::any_of(held, [](const HeldPacket& each) { return !each.packet; })) {
    return unexpected(copyFailure(AVERROR(ENOMEM)));
  }
  // The cut in the stream's own units: 2.5 seconds in a 1/600 base is 1500. None when the whole
  // movie is copied.
  const auto endOf = [&input, upTo](int stream) -> std::optional<std::int64_t> {
    if (!upTo) return std::nullopt;
    return av_rescale_q(static_cast<std::int64_t>(*upTo * 1'000'000), {1, 1'000'000}, input.streams[stream]->time_base);
  };
  // Writes the packet held for a stream, if there is one, now that the start of the next is known.
  // Left-out streams hold none, so their -1 is not used as a target.
  const auto release = [&](int stream, std::optional<std::int64_t> nextStart) -> Expected<void, VideoFileError> {
    HeldPacket& each = held[static_cast<std::size_t>(stream)];
    if (!each.held) return {};
    each.held = false;
    AVPacket& waiting = *each.packet;
    if (waiting.duration <= 0) {
      // Starts at 0, 20 and 45 without durations give 20 and 25, and the last takes 25 again. A
      // next start that is not later falls back to the previous duration too.
      waiting.duration = nextStart && *nextStart > waiting.pts ? *nextStart - waiting.pts : each.lastDuration;
    }
    each.lastDuration = waiting.duration;
    // With the cut at 40, the packet from 20 to 45 is shortened to 20 units. The full 25 is
    // already kept as the last duration.
    if (const auto end = endOf(stream); end && waiting.pts + waiting.duration > *end) {
      waiting.duration = *end - waiting.pts;
    }
    const int target = streamOf[static_cast<std::size_t>(stream)];
    av_packet_rescale_ts(&waiting, input.streams[stream]->time_base, output.streams[target]->time_base);
    waiting.stream_index = target;
    // The byte position belongs to the source file and means nothing in the copy.
    waiting.pos = -1;
    // The muxer takes over the packet's data and leaves the packet blank, so the slot can hold the
    // next one.
    if (const int written = av_interleaved_write_frame(&output, &waiting); written < 0) {
      return unexpected(file.failure() ? VideoFileError{*file.failure()} : copyFailure(written));
    }
    return {};
  };
  while (true) {
    // Asked before each read, so a cancelled task stops within one packet.
    if (isCancelled()) return unexpected(VideoFileError{std::strerror(ECANCELED)});
    const int read = av_read_frame(&input, packet.get());
    if (read == AVERROR_EOF) break;
    if (read < 0) return unexpected(copyFailure(read));
    const int stream = packet->stream_index;
    // A sample a crash cut short would be copied as a whole one that no player can decode.
    if (streamOf[static_cast<std::size_t>(stream)] < 0 || packet->pts == AV_NOPTS_VALUE ||
        !source.holdsWholeSample(*packet)) {
      av_packet_unref(packet.get());
      continue;
    }
    // Comes before the check against the cut, so a packet beyond the cut still tells the held one
    // how long it lasts.
    if (auto released = release(stream, packet->pts); !released) return released;
    // Reading goes on after the cut, because another track may still have earlier packets to come.
    if (const auto end = endOf(stream); end && packet->pts >= *end) {
      av_packet_unref(packet.get());
      continue;
    }
    av_packet_move_ref(held[static_cast<std::size_t>(stream)].packet.get(), packet.get());
    held[static_cast<std::size_t>(stream)].held = true;
  }
  // The last packet of each track has no successor and is still waiting here.
  for (unsigned int stream = 0; stream < input.nb_streams; ++stream) {
    if (auto released = release(static_cast<int>(stream), std::nullopt); !released) return released;
  }
  if (const int ended = av_write_trailer(&output); ended < 0) {
    return unexpected(file.failure() ? VideoFileError{*file.failure()} : copyFailure(ended));
  }
  // The trailer may still sit in the output's buffer, and an error in writing or syncing it makes
  // the copy fail.
  file.flushToDisk();
  if (const auto failure = file.failure()) return unexpected(VideoFileError{*failure});
  return {};
}

}  // namespace

Expected<void, VideoFileError> copyMovie(const std::filesystem::path& source, const std::filesystem::path& destination,
                                         std::optional<double> upTo) {
  // Opened before the destination is created, so an unreadable source leaves no new file behind.
  auto input = MovieContainer::open(source);
  if (!input) return unexpected(VideoFileError{"the movie cannot be copied without re-encoding"});
  const FileSystemCalls& calls = FileSystemCalls::live();
  auto created = calls.createExclusive(destination, 0644);
  if (!created) return unexpected(VideoFileError{std::strerror(created.error())});
  Expected<void, VideoFileError> copied = unexpected(VideoFileError{"the movie could not be copied"});
  {
    AVFormatContext* made = nullptr;
    auto file = MovieFileOutput::make(std::move(*created));
    if (file && avformat_alloc_output_context2(&made, nullptr, "mov", nullptr) >= 0 && made != nullptr) {
      OwnedMuxer output(made);
      copied = copyPackets(*input, *output, *file, upTo);
    }
  }
  if (!copied) (void)calls.unlink(destination);
  return copied;
}

}  // namespace quorvel
