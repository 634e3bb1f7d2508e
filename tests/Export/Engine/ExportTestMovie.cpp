/*
 * Movies are written through FFmpeg here, and the index painted into a picture is read back from
 * its pixels. The writer sets up the encoder and the streams, writes the header, then takes turns:
 * sound up to a picture's time, then the picture. After the last one it flushes the encoder,
 * writes the remaining sound and closes with the trailer. testMoviePaint and pictureIndex share
 * the number of bars and must agree on which bar carries which bit. Failures are fatal gtest
 * assertions, and these leave only the function they occur in.
 */
#include "ExportTestMovie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
}

#include "MovieFiles/StoredTrackName.h"

namespace quorvel::testing {
namespace {

// One bit per bar, so indexes 0 to 255 can be told apart; 256 would read as 0 again.
constexpr int testMovieBars = 8;

// Closes the file and frees the context on every way out of the writer, including the early
// returns of failed assertions. `pb` is still null when the file was never opened, which
// avio_closep accepts.
struct TestMovieOutput {
  AVFormatContext* format = nullptr;
  ~TestMovieOutput() {
    if (format != nullptr) {
      avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }
};

// Y, U and V planes of one picture: bar b white when bit b of the index is set.
void testMoviePaint(AVFrame* frame, int index) {
  for (int y = 0; y < frame->height; ++y) {
    for (int x = 0; x < frame->width; ++x) {
      // At a width of 64 each bar is 8 pixels wide: x = 20 gives 20 * 8 / 64 = 2, so bit 2
      // decides. Index 5 paints bars 0 and 2 white.
      const int bar = x * testMovieBars / frame->width;
      // 235 and 16 are white and black in limited-range luma. Rows are found through linesize,
      // since FFmpeg may pad them beyond the width.
      frame->data[0][y * frame->linesize[0] + x] = ((index >> bar) & 1) != 0 ? 235 : 16;
    }
  }
  // The chroma planes have half the width and height in 4:2:0, and 128 is neutral, so the bars
  // differ in brightness alone.
  for (int plane = 1; plane < 3; ++plane) {
    for (int y = 0; y < frame->height / 2; ++y) {
      for (int x = 0; x < frame->width / 2; ++x) frame->data[plane][y * frame->linesize[plane] + x] = 128;
    }
  }
}

// Sends one picture and writes whatever packets the encoder has ready, which may be none. A null
// frame starts draining, after which the loop fetches all that is left.
void testMovieWrite(AVFormatContext* format, AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
  ASSERT_GE(avcodec_send_frame(codec, frame), 0);
  AVPacket* packet = av_packet_alloc();
  while (avcodec_receive_packet(codec, packet) == 0) {
    // Packets come stamped in the encoder's time base, but avformat_write_header may have chosen
    // another one for the stream.
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    // The muxer takes over the packet's data and leaves the packet blank, so the loop can fill the
    // same one again.
    ASSERT_GE(av_interleaved_write_frame(format, packet), 0);
  }
  av_packet_free(&packet);
}

// The tone's sample `index` at `rate`, from -1 to 1 times its amplitude.
double testMovieTone(const ExportTestTone& tone, std::int64_t index, int rate) {
  const double seconds = static_cast<double>(index) / rate;
  if (!tone.clickSeconds) return tone.amplitude * std::sin(2 * std::numbers::pi * tone.frequency * seconds);
  // Time since the current click, negative before it. With clicks one second apart it runs from
  // -0.5 to 0.5, which puts them at 0.5 s, 1.5 s and so on.
  const double since = std::fmod(seconds, *tone.clickSeconds) - *tone.clickSeconds / 2;
  if (since < 0 || since >= 0.005) return 0;
  // The first sample of a click is exactly the amplitude, so its peak doesn't depend on the noise.
  if (since < 1.0 / rate) return tone.amplitude;
  // Noise from the sample's number, the same in every movie.
  std::uint32_t hash = static_cast<std::uint32_t>(index) * 2654435761U;
  hash ^= hash >> 16;
  hash *= 2246822519U;
  hash ^= hash >> 13;
  // Maps the 32-bit hash, 0 to 4294967295, onto -1 to 1.
  const double noise = 2.0 * hash / 4294967295.0 - 1.0;
  // The burst falls by a factor of e each millisecond: to about 5% after 3 ms, and below 1% at the
  // 5 ms where it is cut off.
  return tone.amplitude * std::exp(-since / 0.001) * noise;
}

}  // namespace

// The order follows FFmpeg's rules: streams are added before the header, packets come between
// header and trailer. After a fatal failure the caller goes on running, so it must not count on a
// complete file.
void writeExportTestMovie(const std::filesystem::path& path, const ExportTestMovie& movie) {
  av_log_set_level(AV_LOG_ERROR);
  TestMovieOutput output;
  ASSERT_GE(avformat_alloc_output_context2(&output.format, nullptr, "mov", path.c_str()), 0);
  AVFormatContext* format = output.format;

  AVCodecContext* videoCodec = nullptr;
  AVStream* videoStream = nullptr;
  if (movie.video != ExportTestVideo::none) {
    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    ASSERT_NE(encoder, nullptr);
    videoCodec = avcodec_alloc_context3(encoder);
    videoCodec->width = movie.width;
    videoCodec->height = movie.height;
    videoCodec->pix_fmt = AV_PIX_FMT_YUV420P;
    // The tags have to be set before avcodec_open2, since the encoder takes them into its own
    // header; avcodec_parameters_from_context then copies them to the stream.
    switch (movie.colourTags) {
      case ExportTestColourTags::none:
        break;
      case ExportTestColourTags::recorder:
      case ExportTestColourTags::withPrimaries:
        videoCodec->colorspace = AVCOL_SPC_SMPTE170M;
        videoCodec->color_range = AVCOL_RANGE_MPEG;
        if (movie.colourTags == ExportTestColourTags::withPrimaries) videoCodec->color_primaries = AVCOL_PRI_SMPTE170M;
        break;
      case ExportTestColourTags::bt709:
      case ExportTestColourTags::bt709FullRange:
        videoCodec->colorspace = AVCOL_SPC_BT709;
        videoCodec->color_primaries = AVCOL_PRI_BT709;
        videoCodec->color_trc = AVCOL_TRC_BT709;
        videoCodec->color_range = movie.colourTags == ExportTestColourTags::bt709 ? AVCOL_RANGE_MPEG : AVCOL_RANGE_JPEG;
        break;
      case ExportTestColourTags::fullRange:
        videoCodec->color_range = AVCOL_RANGE_JPEG;
        break;
    }
    // One tick per picture, so picture k simply has the stamp k.
    videoCodec->time_base = AVRational{1, movie.framesPerSecond};
    videoCodec->framerate = AVRational{movie.framesPerSecond, 1};
    // Without B-frames the pictures leave the encoder in the order they went in.
    videoCodec->max_b_frames = 0;
    const int keyInterval = movie.video == ExportTestVideo::intra ? 1 : movie.keyInterval;
    videoCodec->gop_size = keyInterval;
    av_opt_set(videoCodec->priv_data, "preset", "ultrafast", 0);
    // Turns off the encoder's lookahead and buffering, so each picture sent gives its packet at
    // once. The branch for custom stamps depends on this, as it fetches exactly one packet per
    // picture.
    av_opt_set(videoCodec->priv_data, "tune", "zerolatency", 0);
    av_opt_set(videoCodec->priv_data, "crf", std::to_string(movie.quality).c_str(), 0);
    // Fixes the key pictures at the exact interval. The bars change sharply from picture to
    // picture, and scene-cut detection could otherwise insert further key pictures.
    const std::string keys =
        "scenecut=0:keyint=" + std::to_string(keyInterval) + ":min-keyint=" + std::to_string(keyInterval);
    av_opt_set(videoCodec->priv_data, "x264-params", keys.c_str(), 0);
    // The MOV format keeps the codec's parameter sets in the file's header rather than in the
    // stream, and the encoder must know so before it is opened.
    if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) videoCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ASSERT_GE(avcodec_open2(videoCodec, encoder, nullptr), 0);
    videoStream = avformat_new_stream(format, nullptr);
    avcodec_parameters_from_context(videoStream->codecpar, videoCodec);
    videoStream->time_base = videoCodec->time_base;
    videoStream->avg_frame_rate = videoCodec->framerate;
    if (movie.rotation != 0) {
      auto* matrix = reinterpret_cast<std::int32_t*>(
          av_stream_new_side_data(videoStream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t)));
      // Only a note to the player: the pictures are still coded unturned, at width x height.
      av_display_rotation_set(matrix, movie.rotation);
    }
  }

  struct Tone {
    AVStream* stream;
    ExportTestTone tone;
  };
  std::vector<Tone> tones;
  for (const ExportTestTone& tone : movie.tones) {
    AVStream* stream = avformat_new_stream(format, nullptr);
    stream->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    // PCM needs no encoder, so the stream's parameters are filled in by hand. A sample takes 2
    // bytes, hence a block of 2 * channels bytes.
    stream->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
    stream->codecpar->sample_rate = movie.sampleRate;
    av_channel_layout_default(&stream->codecpar->ch_layout, tone.channels);
    stream->codecpar->bits_per_coded_sample = 16;
    stream->codecpar->block_align = 2 * tone.channels;
    stream->time_base = AVRational{1, movie.sampleRate};
    if (tone.name) storeTrackName(*stream, *tone.name);
    tones.push_back({stream, tone});
  }
  ASSERT_GE(avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
  AVDictionary* options = nullptr;
  if (movie.fragmented) {
    // An empty movie header goes first and the samples follow in fragments. frag_duration counts
    // microseconds, so 1000000 is one second.
    av_dict_set(&options, "movflags", "+frag_keyframe+empty_moov+default_base_moof", 0);
    av_dict_set(&options, "frag_duration", "1000000", 0);
  }
  const int headerWritten = avformat_write_header(format, &options);
  // FFmpeg leaves the options it didn't use in the dictionary, so it is freed before the assertion
  // can return.
  av_dict_free(&options);
  ASSERT_GE(headerWritten, 0);

  const double seconds = movie.soundSeconds.value_or(static_cast<double>(movie.frameCount) / movie.framesPerSecond);
  const auto samples = static_cast<std::int64_t>(seconds * movie.sampleRate);
  constexpr std::int64_t block = 1024;
  std::int64_t soundWritten = 0;
  // Writes whole blocks to every tone's track until `limit` is reached, and remembers the position
  // between calls. It may run past the limit by less than a block: for picture 1 at 30 per second
  // the limit is 1470 samples, and two blocks make 2048. The last block is shorter: 44100 samples
  // are 43 blocks and 68 samples.
  auto soundUpTo = [&](std::int64_t limit) {
    while (soundWritten < std::min(limit, samples)) {
      const std::int64_t count = std::min(block, samples - soundWritten);
      for (const Tone& tone : tones) {
        AVPacket* packet = av_packet_alloc();
        const int channels = tone.tone.channels;
        av_new_packet(packet, static_cast<int>(2 * channels * count));
        auto* out = reinterpret_cast<std::int16_t*>(packet->data);
        for (std::int64_t i = 0; i < count; ++i) {
          // An amplitude of 1 reaches 32767, the largest 16-bit sample; the default of 0.2 peaks
          // at 6553.
          const auto sample = static_cast<std::int16_t>(
              std::lround(32767.0 * testMovieTone(tone.tone, soundWritten + i, movie.sampleRate)));
          std::fill_n(out + i * channels, channels, sample);
        }
        packet->stream_index = tone.stream->index;
        packet->pts = packet->dts = soundWritten;
        packet->duration = count;
        packet->flags |= AV_PKT_FLAG_KEY;
        av_packet_rescale_ts(packet, AVRational{1, movie.sampleRate}, tone.stream->time_base);
        ASSERT_GE(av_interleaved_write_frame(format, packet), 0);
        av_packet_free(&packet);
      }
      soundWritten += count;
    }
  };

  if (videoCodec != nullptr) {
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = movie.width;
    frame->height = movie.height;
    ASSERT_GE(av_frame_get_buffer(frame, 0), 0);
    for (int index = 0; index < movie.frameCount; ++index) {
      soundUpTo(static_cast<std::int64_t>(index) * movie.sampleRate / movie.framesPerSecond);
      // The encoder may still hold the last picture's buffer; in that case this gives the frame a
      // copy of its own before painting.
      ASSERT_GE(av_frame_make_writable(frame), 0);
      if (movie.paint) {
        movie.paint(frame, index);
      } else {
        testMoviePaint(frame, index);
      }
      frame->pts = index;
      if (movie.stamps.empty()) {
        testMovieWrite(format, videoCodec, videoStream, frame);
        // A fatal failure inside testMovieWrite returns only from there, so it has to be checked
        // for here.
        if (::testing::Test::HasFatalFailure()) return;
      } else {
        // Pictures coded on their own can take any stamps.
        AVPacket* packet = av_packet_alloc();
        ASSERT_GE(avcodec_send_frame(videoCodec, frame), 0);
        ASSERT_EQ(avcodec_receive_packet(videoCodec, packet), 0);
        // Replaces the encoder's stamps with the given pair. `stamps` must hold an entry for every
        // picture, because the index isn't checked.
        packet->pts = movie.stamps[static_cast<std::size_t>(index)].first;
        packet->dts = movie.stamps[static_cast<std::size_t>(index)].second;
        packet->duration = 1;
        av_packet_rescale_ts(packet, videoCodec->time_base, videoStream->time_base);
        packet->stream_index = videoStream->index;
        ASSERT_GE(av_interleaved_write_frame(format, packet), 0);
        av_packet_free(&packet);
      }
    }
    // Custom stamps need no flush, as each of those pictures has already handed over its packet.
    if (movie.stamps.empty()) testMovieWrite(format, videoCodec, videoStream, nullptr);
    av_frame_free(&frame);
    avcodec_free_context(&videoCodec);
  }
  // Writes the sound that outlasts the pictures, or all of it in a movie without video.
  soundUpTo(samples);
  // Completes the file, and must come before `output` closes it on return. An unfragmented movie
  // gets its header only here.
  ASSERT_GE(av_write_trailer(format), 0);
}

int pictureIndex(const PixelImage& picture) {
  const auto bytes = picture.bgra.bytes();
  int index = 0;
  const std::int64_t y = picture.height / 2;
  for (int bar = 0; bar < testMovieBars; ++bar) {
    // The centre of each bar, as far as possible from edges blurred by coding or scaling. At a
    // width of 64 these are x = 4, 12, 20 and so on.
    const std::int64_t x = (2 * bar + 1) * picture.width / (2 * testMovieBars);
    const std::uint8_t green = bytes[static_cast<std::size_t>(y * picture.bytesPerRow + 4 * x + 1)];
    // A green value from 97 to 159 is neither clearly black nor clearly white, so the whole index
    // is refused rather than guessed.
    if (green > 96 && green < 160) return -1;
    if (green >= 160) index |= 1 << bar;
  }
  return index;
}

}  // namespace quorvel::testing
