/*
 * Opens a movie through MovieContainer, notes what each stream states about itself, then reads
 * every packet once to count them, find the key frames and measure where the track starts and
 * ends. The vectors beside the tracks share the stream index, so all are filled in the same loop.
 * A last pass mends the end of tracks whose last packet had no duration.
 */
#include "MovieFacts.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include "MovieFiles/MovieContainer.h"
#include "MovieFiles/StoredTrackName.h"
#include "QuorvelCore/FFmpeg/FFmpegPointers.h"

namespace quorvel::testing {

std::optional<std::vector<TrackFacts>> movieFacts(const std::filesystem::path& path) {
  auto container = MovieContainer::open(path);
  if (!container) return std::nullopt;
  AVFormatContext* format = container->format();
  std::vector<TrackFacts> tracks;
  std::vector<bool> started;
  // Fragmented movies keep no duration FFmpeg reads back for a picture: it lasts until the next one, and
  // the last one until the track's end as the container states it. Guessing the last one's length from
  // the gap before it would stretch a track whose last picture follows a few lost ones.
  std::vector<bool> lastWithoutDuration;
  for (unsigned int index = 0; index < format->nb_streams; ++index) {
    const AVStream& stream = *format->streams[index];
    TrackFacts track;
    track.kind = av_get_media_type_string(stream.codecpar->codec_type);
    track.codec = avcodec_get_name(stream.codecpar->codec_id);
    const std::uint32_t tag = stream.codecpar->codec_tag;
    // The tag holds its first character in the lowest byte, so reading upwards from there gives
    // the text in order, as in "avc1".
    track.codecTag = {static_cast<char>(tag & 0xff), static_cast<char>((tag >> 8) & 0xff),
                      static_cast<char>((tag >> 16) & 0xff), static_cast<char>(tag >> 24)};
    track.width = stream.codecpar->width;
    track.height = stream.codecpar->height;
    track.channels = stream.codecpar->ch_layout.nb_channels;
    track.sampleRate = stream.codecpar->sample_rate;
    track.name = storedTrackName(stream);
    track.colourMatrix = av_color_space_name(stream.codecpar->color_space);
    track.colourRange = av_color_range_name(stream.codecpar->color_range);
    tracks.push_back(track);
    started.push_back(false);
    lastWithoutDuration.push_back(false);
  }
  const OwnedPacket packet(av_packet_alloc());
  while (av_read_frame(format, packet.get()) >= 0) {
    const auto index = static_cast<std::size_t>(packet->stream_index);
    TrackFacts& track = tracks[index];
    const AVRational base = format->streams[index]->time_base;
    // Noted before the count goes up, so the indices start at 0 and count within this track only.
    if ((packet->flags & AV_PKT_FLAG_KEY) != 0) track.keyPackets.push_back(track.packets);
    ++track.packets;
    // A packet without a presentation time is still counted, but says nothing about the start or
    // the end.
    if (packet->pts != AV_NOPTS_VALUE) {
      const double start = static_cast<double>(packet->pts) * av_q2d(base);
      if (!started[index]) track.start = start;
      started[index] = true;
      // Overwritten by each timed packet, so after the loop it speaks of the last one read.
      lastWithoutDuration[index] = packet->duration <= 0;
      // Packets come in decoding order, where a later one may be presented earlier, so the end is
      // the greatest seen and not the last.
      track.end = std::max(track.end, static_cast<double>(packet->pts + packet->duration) * av_q2d(base));
    }
    av_packet_unref(packet.get());
  }
  for (std::size_t index = 0; index < tracks.size(); ++index) {
    const AVStream& stream = *format->streams[index];
    if (!lastWithoutDuration[index] || stream.duration == AV_NOPTS_VALUE) continue;
    // The stream's duration is a length, not an end, so its start is added: a start of 600 and a
    // duration of 1800 in units of 1/600 end at 4.0 seconds.
    const std::int64_t origin = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
    tracks[index].end =
        std::max(tracks[index].end, static_cast<double>(origin + stream.duration) * av_q2d(stream.time_base));
  }
  return tracks;
}

}  // namespace quorvel::testing
