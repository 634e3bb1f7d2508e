/*
 * Walks through the video packets without decoding them and keeps the furthest end among those
 * that are whole. Time is counted in the stream's units and turned into seconds at the very end.
 */
#include "VideoCapture/PlayableDuration.h"

#include <algorithm>

extern "C" {
#include <libavformat/avformat.h>
}

#include "MovieFiles/MovieContainer.h"
#include "QuorvelCore/FFmpeg/FFmpegPointers.h"

namespace quorvel {

std::optional<double> playableDuration(const std::filesystem::path& movie) {
  auto container = MovieContainer::open(movie);
  if (!container) return std::nullopt;
  AVFormatContext* format = container->format();
  const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (video < 0) return std::nullopt;
  // Packets of the other streams are dropped by the demuxer, which spares reading them here.
  for (unsigned int index = 0; index < format->nb_streams; ++index) {
    if (static_cast<int>(index) != video) format->streams[index]->discard = AVDISCARD_ALL;
  }
  const AVRational base = format->streams[video]->time_base;
  const OwnedPacket packet(av_packet_alloc());
  if (!packet) return std::nullopt;
  std::optional<std::int64_t> end;
  std::optional<std::int64_t> lastStart;
  // Fragmented movies keep no duration FFmpeg reads back for a picture: it lasts until the next one, and
  // the last as long as the one before it.
  std::int64_t lastDuration = 0;
  // Any read error ends the walk like the end of the file, so a damaged tail keeps the length
  // found so far.
  while (av_read_frame(format, packet.get()) >= 0) {
    if (packet->stream_index == video && container->holdsWholeSample(*packet) && packet->pts != AV_NOPTS_VALUE) {
      if (packet->duration > 0) {
        lastDuration = packet->duration;
      } else if (lastStart && packet->pts > *lastStart) {
        lastDuration = packet->pts - *lastStart;
      }
      lastStart = packet->pts;
      // Starts of 0, 20 and 40 without durations end at 60, which is 0.1 seconds in a 1/600 base.
      // The maximum covers packets that come out of display order.
      end = std::max(end.value_or(packet->pts + lastDuration), packet->pts + lastDuration);
    }
    av_packet_unref(packet.get());
  }
  if (!end) return std::nullopt;
  const double seconds = static_cast<double>(*end) * av_q2d(base);
  if (!(seconds > 0)) return std::nullopt;
  return seconds;
}

}  // namespace quorvel
