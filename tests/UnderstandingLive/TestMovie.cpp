/*
 * Writes small QuickTime movies with the FFmpeg libraries and supplies the sample helpers that go
 * with them. Each sound track, and the video track when asked for, becomes a stream with a
 * PacketSource that remembers how far it has been written. After the header, a loop picks the
 * source that is earliest in time and writePacket sends its next piece, until all are used up. The
 * trailer then finishes the file.
 */
#include "TestMovie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
}

namespace quorvel::testing {
namespace {

// What is left to write of one stream. The data is borrowed, so the samples or pixels must outlive
// the writing loop.
struct PacketSource {
  AVStream* stream = nullptr;
  // Kept apart from the stream's own time base, which avformat_write_header may change. The
  // timestamps here go on counting in this unit.
  AVRational sourceTimeBase{};
  std::int64_t nextTimestamp = 0;
  std::int64_t frameSize = 0;  // bytes of one time step
  std::int64_t stepFrames = 0;
  const std::uint8_t* data = nullptr;
  std::int64_t remainingFrames = 0;
};

// Sends the next piece of the source and moves the source past it. With 2500 frames in steps of
// 1024, three calls send 1024, 1024 and 452 frames. The source must have frames remaining.
bool writePacket(AVFormatContext* format, PacketSource& source) {
  const std::int64_t frames = std::min(source.stepFrames, source.remainingFrames);
  AVPacket* packet = av_packet_alloc();
  av_new_packet(packet, static_cast<int>(frames * source.frameSize));
  std::memcpy(packet->data, source.data, static_cast<std::size_t>(frames * source.frameSize));
  packet->stream_index = source.stream->index;
  // Raw sound and pictures are not reordered, so decoding and presentation times are the same.
  packet->pts = packet->dts = source.nextTimestamp;
  packet->duration = frames;
  packet->flags |= AV_PKT_FLAG_KEY;
  // Needed because the muxer reads packet times in the stream's time base, which may differ from
  // the source's by now.
  av_packet_rescale_ts(packet, source.sourceTimeBase, source.stream->time_base);
  const bool written = av_interleaved_write_frame(format, packet) >= 0;
  // The write has already taken over the packet's data, so this releases the packet itself.
  av_packet_free(&packet);
  source.data += frames * source.frameSize;
  source.remainingFrames -= frames;
  source.nextTimestamp += frames;
  return written;
}

}  // namespace

void writeTestMovie(const std::filesystem::path& path, const std::vector<TestSoundTrack>& tracks, bool withVideo) {
  AVFormatContext* format = nullptr;
  ASSERT_GE(avformat_alloc_output_context2(&format, nullptr, "mov", path.c_str()), 0);
  std::vector<PacketSource> sources;
  for (const TestSoundTrack& track : tracks) {
    AVStream* stream = avformat_new_stream(format, nullptr);
    stream->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    stream->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
    stream->codecpar->sample_rate = track.sampleRate;
    av_channel_layout_default(&stream->codecpar->ch_layout, track.channels);
    stream->codecpar->bits_per_coded_sample = 16;
    stream->codecpar->block_align = 2 * track.channels;
    stream->time_base = AVRational{1, track.sampleRate};
    // A frame holds one 16-bit sample of every channel: 2000 stereo samples make 1000 frames of 4
    // bytes.
    sources.push_back({stream, AVRational{1, track.sampleRate}, track.firstSample, 2 * track.channels,
                       track.packetFrames, reinterpret_cast<const std::uint8_t*>(track.samples.data()),
                       static_cast<std::int64_t>(track.samples.size()) / track.channels});
  }
  // Two frames of 4 × 4 grey pixels, one per second.
  const std::vector<std::uint8_t> pixels(2 * 4 * 4 * 3, 0x80);
  if (withVideo) {
    AVStream* stream = avformat_new_stream(format, nullptr);
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    stream->codecpar->codec_id = AV_CODEC_ID_RAWVIDEO;
    stream->codecpar->format = AV_PIX_FMT_RGB24;
    stream->codecpar->width = 4;
    stream->codecpar->height = 4;
    stream->time_base = AVRational{1, 1};
    // Each picture is one time step of 48 bytes, so the 96 bytes of `pixels` last for two packets.
    sources.push_back({stream, AVRational{1, 1}, 0, 4 * 4 * 3, 1, pixels.data(), 2});
  }
  ASSERT_GE(avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
  ASSERT_GE(avformat_write_header(format, nullptr), 0);
  for (;;) {
    // Always the source that is furthest behind, so that the packets arrive interleaved.
    PacketSource* next = nullptr;
    for (PacketSource& source : sources) {
      // Compares times across different units: sound at 16384 of 16000 per second is at 1.024 s,
      // so a picture at 1 s goes first. On a tie the source listed earlier wins.
      if (source.remainingFrames > 0 &&
          (next == nullptr ||
           av_compare_ts(source.nextTimestamp, source.sourceTimeBase, next->nextTimestamp, next->sourceTimeBase) < 0)) {
        next = &source;
      }
    }
    if (next == nullptr) {
      break;
    }
    ASSERT_TRUE(writePacket(format, *next));
  }
  // The trailer is written through format->pb, so it has to come before the file is closed.
  ASSERT_GE(av_write_trailer(format), 0);
  avio_closep(&format->pb);
  avformat_free_context(format);
}

std::vector<std::int16_t> constantSound(std::int16_t value, std::int64_t frames, int channels) {
  return std::vector<std::int16_t>(static_cast<std::size_t>(frames * channels), value);
}

std::vector<std::int16_t> wavSamples(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  std::vector<std::int16_t> samples;
  // Puts each little-endian pair together, low byte first: 0x34, 0x12 gives 0x1234. A file of 44
  // bytes or fewer gives no samples, and an odd last byte is dropped.
  for (std::size_t index = 44; index + 1 < bytes.size(); index += 2) {
    samples.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[index]) |
                                                (static_cast<std::uint8_t>(bytes[index + 1]) << 8)));
  }
  return samples;
}

}  // namespace quorvel::testing
