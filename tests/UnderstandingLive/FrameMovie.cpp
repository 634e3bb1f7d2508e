/*
 * Encodes pictures as PNG and muxes them into a QuickTime file through libavformat. The stream,
 * its display matrix and the encoder are set up before the header is written; then each picture is
 * copied into one reused frame, sent to the encoder and drained as packets. A final flush and the
 * trailer complete the file.
 */
#include "FrameMovie.h"

#include <gtest/gtest.h>

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace quorvel::testing {
namespace {

// One tick is a tenth of a millisecond, so a time of 0.25 s becomes 2500.
constexpr AVRational timeBase{1, 10000};

// Every picture lasts until the next one; the last one a tenth of a second. Without a duration the
// container would not count the last picture as shown at all.
bool writePackets(AVFormatContext* format, AVCodecContext* encoder, AVStream* stream, AVPacket* packet,
                  std::int64_t duration) {
  int received = 0;
  while ((received = avcodec_receive_packet(encoder, packet)) == 0) {
    packet->duration = duration;
    // Writing the header may change the stream's time base, so times are converted from the
    // encoder's. The duration is set first because this call converts it too.
    av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    if (av_interleaved_write_frame(format, packet) < 0) return false;
  }
  // EAGAIN means the encoder wants another frame, AVERROR_EOF that it is drained after the flush;
  // both are normal ends.
  return received == AVERROR(EAGAIN) || received == AVERROR_EOF;
}

}  // namespace

void writeFrameMovie(const std::filesystem::path& path, const std::vector<MovieFrame>& frames, double turnedDegrees) {
  ASSERT_FALSE(frames.empty());
  // The first picture sets the size at which all are read, so the others must match it.
  const int width = static_cast<int>(frames.front().image.width);
  const int height = static_cast<int>(frames.front().image.height);
  AVFormatContext* format = nullptr;
  ASSERT_GE(avformat_alloc_output_context2(&format, nullptr, "mov", path.c_str()), 0);
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
  ASSERT_NE(codec, nullptr);
  AVStream* stream = avformat_new_stream(format, nullptr);
  AVCodecContext* encoder = avcodec_alloc_context3(codec);
  encoder->width = width;
  encoder->height = height;
  encoder->pix_fmt = AV_PIX_FMT_RGB24;
  encoder->time_base = timeBase;
  ASSERT_GE(avcodec_open2(encoder, codec, nullptr), 0);
  ASSERT_GE(avcodec_parameters_from_context(stream->codecpar, encoder), 0);
  stream->time_base = timeBase;
  // The matrix has to be attached before the header is written to be stored with the track.
  if (turnedDegrees != 0) {
    auto* matrix = reinterpret_cast<std::int32_t*>(
        av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t)));
    ASSERT_NE(matrix, nullptr);
    av_display_rotation_set(matrix, turnedDegrees);
  }
  ASSERT_GE(avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
  ASSERT_GE(avformat_write_header(format, nullptr), 0);

  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  frame->width = width;
  frame->height = height;
  frame->format = AV_PIX_FMT_RGB24;
  ASSERT_GE(av_frame_get_buffer(frame, 0), 0);
  for (std::size_t index = 0; index < frames.size(); ++index) {
    const MovieFrame& source = frames[index];
    // The encoder may still hold the buffer of the previous picture; this gives the frame its own
    // copy then.
    ASSERT_GE(av_frame_make_writable(frame), 0);
    const std::uint8_t* bytes = source.image.bgra.bytes().data();
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Rows can be padded on both sides, hence the two strides. Blue and red swap places and
        // alpha is dropped.
        const std::uint8_t* from = bytes + y * source.image.bytesPerRow + 4 * x;
        std::uint8_t* to = frame->data[0] + y * frame->linesize[0] + 3 * x;
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
      }
    }
    frame->pts = std::llround(source.time * timeBase.den);
    // Pictures at 0 and 0.5 s get 0 and 5000 ticks: the first lasts 5000, the last 1000.
    const std::int64_t end = index + 1 < frames.size() ? std::llround(frames[index + 1].time * timeBase.den)
                                                       : frame->pts + timeBase.den / 10;
    ASSERT_GE(avcodec_send_frame(encoder, frame), 0);
    ASSERT_TRUE(writePackets(format, encoder, stream, packet, end - frame->pts));
  }
  // A null frame tells the encoder that no more pictures follow.
  ASSERT_GE(avcodec_send_frame(encoder, nullptr), 0);
  ASSERT_TRUE(writePackets(format, encoder, stream, packet, 0));
  ASSERT_GE(av_write_trailer(format), 0);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&encoder);
  avio_closep(&format->pb);
  avformat_free_context(format);
}

}  // namespace quorvel::testing
