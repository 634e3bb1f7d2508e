#include "Export/Engine/Movie/EncodedPeakFinder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "Export/Engine/Movie/MixLimiter.h"

namespace quorvel {
namespace {

// The frames of the mix held for measuring, a power of two: more than the encoder and the decoder keep
// between a frame sent and its sound decoded.
constexpr std::int64_t finderHeldFrames = 1 << 14;
// The stretch lowered around a decoded peak: the onset the encoder lifted lies up to one of its blocks
// and a half before the peak (blocks overlap by 1024 frames), the ringing it adds a little after.
constexpr std::int64_t finderBefore = 1536;
constexpr std::int64_t finderAfter = 512;

}  // namespace

Expected<std::unique_ptr<EncodedPeakFinder>, ExportError> EncodedPeakFinder::open(const AVCodecContext* encoder) {
  std::unique_ptr<EncodedPeakFinder> finder(new EncodedPeakFinder());
  const AVCodec* codec = avcodec_find_decoder(encoder->codec_id);
  if (codec == nullptr) return unexpected(ExportError::failed(AVERROR_DECODER_NOT_FOUND));
  finder->decoder_ = avcodec_alloc_context3(codec);
  finder->decoded_ = av_frame_alloc();
  AVCodecParameters* parameters = avcodec_parameters_alloc();
  if (finder->decoder_ == nullptr || finder->decoded_ == nullptr || parameters == nullptr) {
    avcodec_parameters_free(&parameters);
    return unexpected(ExportError::fromPosixCode(ENOMEM));
  }
  int opened = avcodec_parameters_from_context(parameters, encoder);
  if (opened >= 0) opened = avcodec_parameters_to_context(finder->decoder_, parameters);
  avcodec_parameters_free(&parameters);
  finder->decoder_->pkt_timebase = encoder->time_base;
  if (opened >= 0) opened = avcodec_open2(finder->decoder_, codec, nullptr);
  if (opened < 0) return unexpected(ExportError::fromMediaCode(opened));
  finder->left_.resize(static_cast<std::size_t>(finderHeldFrames));
  finder->right_.resize(static_cast<std::size_t>(finderHeldFrames));
  return finder;
}

EncodedPeakFinder::~EncodedPeakFinder() {
  avcodec_free_context(&decoder_);
  av_frame_free(&decoded_);
}

void EncodedPeakFinder::sent(const AVFrame* samples) {
  const auto* left = reinterpret_cast<const float*>(samples->extended_data[0]);
  const auto* right = reinterpret_cast<const float*>(samples->extended_data[1]);
  for (int index = 0; index < samples->nb_samples; ++index) {
    const auto slot = static_cast<std::size_t>((samples->pts + index) & (finderHeldFrames - 1));
    left_[slot] = left[index];
    right_[slot] = right[index];
  }
  sentEnd_ = samples->pts + samples->nb_samples;
}

Expected<void, ExportError> EncodedPeakFinder::take(const AVPacket* packet, MixCeilings& ceilings) {
  const int sent = avcodec_send_packet(decoder_, packet);
  if (sent < 0 && sent != AVERROR_EOF) return unexpected(ExportError::fromMediaCode(sent));
  for (;;) {
    const int received = avcodec_receive_frame(decoder_, decoded_);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return {};
    if (received < 0) return unexpected(ExportError::fromMediaCode(received));
    measure(decoded_, ceilings);
    av_frame_unref(decoded_);
  }
}

// A decoded frame carries the stamp of the packet, which the encoder sets to the mix's frame number of
// the first sound the frame plays: the encoder's delay is taken off already.
void EncodedPeakFinder::measure(const AVFrame* decoded, MixCeilings& ceilings) {
  if (decoded->pts == AV_NOPTS_VALUE || decoded->format != AV_SAMPLE_FMT_FLTP) return;
  double loudest = 0;
  std::int64_t at = 0;
  for (int channel = 0; channel < std::min(decoded->ch_layout.nb_channels, 2); ++channel) {
    const auto* samples = reinterpret_cast<const float*>(decoded->extended_data[channel]);
    for (int index = 0; index < decoded->nb_samples; ++index) {
      const double level = std::fabs(samples[index]);
      if (level > loudest) {
        loudest = level;
        at = decoded->pts + index;
      }
    }
  }
  if (loudest < limit) return;
  ++found_;
  const std::int64_t first = std::max<std::int64_t>(at - finderBefore, 0);
  const std::int64_t end = at + finderAfter;
  const double peak = sentPeak(first, end);
  if (peak > 0) ceilings.lower(first, end, peak * MixLimiter::ceiling / loudest);
}

double EncodedPeakFinder::sentPeak(std::int64_t first, std::int64_t end) const {
  double peak = 0;
  for (std::int64_t frame = std::max(first, sentEnd_ - finderHeldFrames); frame < std::min(end, sentEnd_); ++frame) {
    const auto slot = static_cast<std::size_t>(frame & (finderHeldFrames - 1));
    peak = std::max({peak, static_cast<double>(std::fabs(left_[slot])), static_cast<double>(std::fabs(right_[slot]))});
  }
  return peak;
}

}  // namespace quorvel
