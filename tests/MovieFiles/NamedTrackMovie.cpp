/*
 * Writes a QuickTime movie with one silent mono track per entry, using libavformat: streams and
 * names first, then the header, one packet per stream, and the trailer. A failed allocation ends
 * the function at once; later failures are recorded and the writing goes on.
 */
#include "NamedTrackMovie.h"

#include <gtest/gtest.h>

#include <algorithm>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include "MovieFiles/StoredTrackName.h"

namespace quorvel::testing {

void writeNamedTrackMovie(const std::filesystem::path& path, const std::vector<std::optional<std::string>>& names) {
  // 480 frames at 48000 per second are 10 ms of sound.
  constexpr int frames = 480;
  AVFormatContext* format = nullptr;
  ASSERT_GE(avformat_alloc_output_context2(&format, nullptr, "mov", path.c_str()), 0);
  for (const auto& name : names) {
    AVStream* stream = avformat_new_stream(format, nullptr);
    stream->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    stream->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
    stream->codecpar->sample_rate = 48000;
    av_channel_layout_default(&stream->codecpar->ch_layout, 1);
    stream->time_base = {1, 48000};
    // Named before the header is written, while the stream is still being described.
    if (name) storeTrackName(*stream, *name);
  }
  EXPECT_GE(avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
  EXPECT_GE(avformat_write_header(format, nullptr), 0);
  for (unsigned int index = 0; index < format->nb_streams; ++index) {
    AVPacket* packet = av_packet_alloc();
    // Two bytes per 16-bit mono frame, 960 in all. The new packet's data is uninitialised, so it
    // is zeroed to silence.
    av_new_packet(packet, frames * 2);
    std::fill_n(packet->data, frames * 2, 0);
    packet->stream_index = static_cast<int>(index);
    packet->pts = packet->dts = 0;
    packet->duration = frames;
    packet->flags |= AV_PKT_FLAG_KEY;
    // The call takes over the packet's data and leaves the packet blank, so the free below
    // releases only the shell.
    EXPECT_GE(av_interleaved_write_frame(format, packet), 0);
    av_packet_free(&packet);
  }
  // The trailer still writes to the file, so it must come before the close.
  EXPECT_GE(av_write_trailer(format), 0);
  avio_closep(&format->pb);
  avformat_free_context(format);
}

}  // namespace quorvel::testing
