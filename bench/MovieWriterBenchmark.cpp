// The movie writer at 1080p60 with the computer's sound and the microphone, against encoding the same
// pictures with the same encoder and preset straight through libavcodec; and the replay check of a
// 30-second 1080p tail, against decoding that tail alone. Both count the processor time of the whole
// process, since encoding and decoding run on threads of their own.
#include <benchmark/benchmark.h>
#include <time.h>

#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "CpuSeconds.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "VideoCapture/CapturedSamples.h"
#include "VideoCapture/MovieEncoderSettings.h"
#include "VideoCapture/ReplayCheck.h"
#include "VideoCapture/SyntheticRecording.h"

namespace quorvel {
namespace {

// Compares two pairs by processor time: the movie writer with a bare libavcodec encode, and the
// replay check with a bare decode of the same movie. Each iteration reads the process clock before
// and after its work and hands the difference to the library as manual time, so work on any thread
// counts. The noise pictures and the replay movie are made once, on first use, and each benchmark
// fetches them before its loop to keep their making out of the figures.
constexpr int writerBenchmarkFrames = 120;
const VideoFormat writerBenchmarkFormat{VideoCodec::h264, VideoFrameRate::fps60, VideoResolution::native};

// A few pictures of noise, made once, taken in turn.
const std::vector<std::shared_ptr<const PixelBufferPicture>>& benchmarkPictures() {
  static const auto pictures = [] {
    std::vector<std::shared_ptr<const PixelBufferPicture>> made;
    for (unsigned seed = 0; seed < 8; ++seed) made.push_back(testing::noisePicture(1920, 1080, seed));
    return made;
  }();
  return pictures;
}

void writerAt1080p60(benchmark::State& state) {
  testing::SyntheticRecording recording;
  recording.format = writerBenchmarkFormat;
  recording.width = 1920;
  recording.height = 1080;
  // 120 / 60.0 gives two seconds of movie; the floating divisor keeps fractions if the frame count
  // changes.
  recording.seconds = writerBenchmarkFrames / 60.0;
  recording.fragmentInterval = 2.0;
  recording.picture = [](int frame) -> std::shared_ptr<const CapturedPicture> {
    return benchmarkPictures()[static_cast<std::size_t>(frame) % benchmarkPictures().size()];
  };
  // Makes the pictures now; otherwise the first iteration would pay for generating the noise.
  benchmarkPictures();
  for (auto _ : state) {
    testing::TemporaryFolder folder;
    // Read after the folder is made, and the folder is removed only after the time is set, so
    // neither is counted.
    const double start = bench::processCpuSeconds();
    const auto result = testing::recordSyntheticMovie(folder / "movie.mov", recording);
    state.SetIterationTime(bench::processCpuSeconds() - start);
    if (result.statistics.framesWritten < 1) state.SkipWithError("the writer wrote nothing");
  }
  // The library multiplies the count by the iterations and divides by the manual time, so this is
  // frames per processor second: 120 frames that cost 1.5 seconds read as 80.
  state.counters["frames/s"] = benchmark::Counter(writerBenchmarkFrames, benchmark::Counter::kIsIterationInvariantRate);
}

// Takes encoder, preset, profile, bit rate and key frame interval from the same settings function,
// given the writer benchmark's format and size. Opening and freeing the encoder fall inside the
// timed span.
void plainEncodeAt1080p60(benchmark::State& state) {
  const VideoEncoderSettings settings = videoSettings(writerBenchmarkFormat, 1920, 1080);
  benchmarkPictures();
  for (auto _ : state) {
    const double start = bench::processCpuSeconds();
    const AVCodec* codec = avcodec_find_encoder_by_name(settings.encoder.c_str());
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->width = 1920;
    context->height = 1080;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = {1, 90'000};
    context->framerate = {60, 1};
    context->bit_rate = settings.averageBitRate;
    context->gop_size = settings.keyFrameInterval;
    // Without B-frames the encoder has no pictures to reorder, so packets leave in the order the
    // pictures went in.
    context->max_b_frames = 0;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", settings.preset.c_str(), 0);
    av_dict_set(&options, "profile", settings.profile->c_str(), 0);
    avcodec_open2(context, codec, &options);
    // Opening the encoder takes out the options it recognised; whatever is left in the dictionary
    // still has to be freed.
    av_dict_free(&options);
    // Source and target sizes are equal, so this only converts BGRA to the planar format the
    // encoder takes.
    SwsContext* scaler = sws_getContext(1920, 1080, AV_PIX_FMT_BGRA, 1920, 1080, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                        nullptr, nullptr, nullptr);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    // Runs one turn past the last picture; that extra turn sends the end of the stream.
    for (int index = 0; index <= writerBenchmarkFrames; ++index) {
      if (index < writerBenchmarkFrames) {
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = 1920;
        frame->height = 1080;
        // A new buffer for each picture, since the encoder may still hold a reference to the
        // previous one. The unref below also clears format and size, which is why they are set
        // again every turn.
        av_frame_get_buffer(frame, 0);
        // The 8 must match the number of pictures benchmarkPictures() makes.
        const PixelPlane& plane = benchmarkPictures()[static_cast<std::size_t>(index) % 8]->pixelBuffer().planes[0];
        const std::uint8_t* source = plane.data;
        const int stride = static_cast<int>(plane.bytesPerRow);
        sws_scale(scaler, &source, &stride, 0, 1080, frame->data, frame->linesize);
        // In units of 1/90000 second a picture at 60 per second lasts 90000 / 60 = 1500, so
        // picture 119 starts at 178500.
        frame->pts = index * 1500;
        avcodec_send_frame(context, frame);
        av_frame_unref(frame);
      } else {
        // A null frame puts the encoder into draining, so the loop below also collects the packets
        // it was holding back.
        avcodec_send_frame(context, nullptr);
      }
      while (avcodec_receive_packet(context, packet) >= 0) av_packet_unref(packet);
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    sws_freeContext(scaler);
    avcodec_free_context(&context);
    state.SetIterationTime(bench::processCpuSeconds() - start);
  }
  state.counters["frames/s"] = benchmark::Counter(writerBenchmarkFrames, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(writerAt1080p60)
    ->Name("recording writer 1080p60")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(plainEncodeAt1080p60)
    ->Name("recording writer 1080p60/reference")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// A 32-second 1080p movie of moving noise with sound, made once.
const std::filesystem::path& replayMovie() {
  // Declared before the path so that the folder exists when the movie is written; it stays until
  // the process ends, for both replay benchmarks.
  static testing::TemporaryFolder folder;
  static const std::filesystem::path movie = [] {
    testing::SyntheticRecording recording;
    recording.width = 1920;
    recording.height = 1080;
    // Two seconds longer than the 30-second tail, so finding the tail takes a real seek.
    recording.seconds = 32;
    recording.fragmentInterval = 2.0;
    recording.picture = [](int frame) -> std::shared_ptr<const CapturedPicture> {
      return benchmarkPictures()[static_cast<std::size_t>(frame) % benchmarkPictures().size()];
    };
    testing::recordSyntheticMovie(folder / "tail.mov", recording);
    return folder / "tail.mov";
  }();
  return movie;
}

void replayTail(benchmark::State& state) {
  const auto& movie = replayMovie();
  for (auto _ : state) {
    const double start = bench::processCpuSeconds();
    benchmark::DoNotOptimize(ReplayCheck::detect(movie, ProtectedContentMonitor::Configuration::standard, 30));
    state.SetIterationTime(bench::processCpuSeconds() - start);
  }
}

// The same tail's pictures and sound decoded and dropped.
void decodeTail(benchmark::State& state) {
  const auto& movie = replayMovie();
  for (auto _ : state) {
    const double start = bench::processCpuSeconds();
    AVFormatContext* format = nullptr;
    avformat_open_input(&format, movie.c_str(), nullptr, nullptr);
    avformat_find_stream_info(format, nullptr);
    // One decoder per stream, in stream order, so a packet's stream index picks its decoder
    // directly.
    std::vector<AVCodecContext*> decoders(format->nb_streams, nullptr);
    for (unsigned int index = 0; index < format->nb_streams; ++index) {
      const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
      decoders[index] = avcodec_alloc_context3(codec);
      avcodec_parameters_to_context(decoders[index], format->streams[index]->codecpar);
      avcodec_open2(decoders[index], codec, nullptr);
    }
    // The container's duration is in microseconds: for 32 seconds, 32000000 / 1000000 - 30 = 2,
    // the second at which the tail starts.
    const double tailStart = static_cast<double>(format->duration) / AV_TIME_BASE - 30;
    // The target must be in stream 0's time base. Seeking backward lands on a key frame at or
    // before it, where decoding can start, so a little more than the tail may be decoded.
    av_seek_frame(format, 0, static_cast<std::int64_t>(tailStart / av_q2d(format->streams[0]->time_base)),
                  AVSEEK_FLAG_BACKWARD);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    while (av_read_frame(format, packet) >= 0) {
      AVCodecContext* decoder = decoders[static_cast<std::size_t>(packet->stream_index)];
      avcodec_send_packet(decoder, packet);
      while (avcodec_receive_frame(decoder, frame) >= 0) av_frame_unref(frame);
      av_packet_unref(packet);
    }
    for (AVCodecContext* decoder : decoders) {
      // A null packet makes the decoder give up the pictures or sound it still holds; without it
      // the end of the tail would go uncounted.
      avcodec_send_packet(decoder, nullptr);
      while (avcodec_receive_frame(decoder, frame) >= 0) av_frame_unref(frame);
      // Clears only the loop's copy of the pointer; the vector's entries must not be used after
      // this.
      avcodec_free_context(&decoder);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&format);
    state.SetIterationTime(bench::processCpuSeconds() - start);
  }
}

// Three iterations are fixed because each one works through a long tail.
BENCHMARK(replayTail)->Name("replay 30 s tail 1080p")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeTail)
    ->Name("replay 30 s tail 1080p/reference")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
