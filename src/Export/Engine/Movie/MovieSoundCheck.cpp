/*
 * Runs the sound through mix, encoder and peak finder again and again, until a pass finds no peak
 * or the passes run out. Each pass seeks back to the start and opens a new encoder, finder and
 * mix; only lowered_ carries over, so what one pass lowers shapes the mix of the next. The caller
 * repeats turn until it returns true. The input is shared: its read position is left wherever the
 * last pass stopped, and its streams' discard settings are changed until the check is destroyed.
 */
#include "Export/Engine/Movie/MovieSoundCheck.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cerrno>
#include <utility>

#include "Export/Engine/Movie/EncodedPeakFinder.h"

namespace quorvel {
namespace {

// Passes over the sound at most. A stretch lowered once comes out under the limit the next time, but
// the encoder then spends its bits a little otherwise, which may lift another peak over; the movie takes
// what the last pass found.
constexpr int checkMostPasses = 6;

}  // namespace

struct MovieSoundCheck::Pass {
  AVCodecContext* encoder = nullptr;
  AVPacket* packet = nullptr;
  AVPacket* encoded = nullptr;
  std::unique_ptr<EncodedPeakFinder> finder;
  std::unique_ptr<MovieSoundMix> mix;

  Pass() = default;
  Pass(const Pass&) = delete;
  Pass& operator=(const Pass&) = delete;
  // The mix and the finder were opened on the encoder, so they go before it is closed.
  ~Pass() {
    mix.reset();
    finder.reset();
    MovieSoundMix::closeEncoder(encoder);
    av_packet_free(&packet);
    av_packet_free(&encoded);
  }

  // Encodes a frame of the mix, or the end, and measures what comes out.
  Expected<void, ExportError> encode(AVFrame* samples, MixCeilings& lowered) {
    // The finder sees the samples before the encoder does, so it already has the original when the
    // encoded packets come back. A null frame is the end and has nothing to compare.
    if (samples != nullptr) finder->sent(samples);
    if (const int sent = avcodec_send_frame(encoder, samples); sent < 0) {
      return unexpected(ExportError::fromMediaCode(sent));
    }
    // One frame may yield no packet or several, so the encoder is emptied each time. EAGAIN means
    // it wants more input; EOF comes only after the null frame, and the finder is then told of the
    // end with a null packet.
    for (;;) {
      const int received = avcodec_receive_packet(encoder, encoded);
      if (received == AVERROR(EAGAIN)) return {};
      if (received == AVERROR_EOF) return finder->take(nullptr, lowered);
      if (received < 0) return unexpected(ExportError::fromMediaCode(received));
      auto taken = finder->take(encoded, lowered);
      av_packet_unref(encoded);
      if (!taken) return taken;
    }
  }
};

// Saves every stream's discard setting by index, then has the demuxer drop the streams that no
// track uses, so a pass doesn't spend its turns on video packets. The destructor puts the settings
// back, so the input must outlive this object.
MovieSoundCheck::MovieSoundCheck(Reading reading) : reading_(std::move(reading)) {
  for (unsigned index = 0; index < reading_.input->nb_streams; ++index) {
    AVStream* stream = reading_.input->streams[index];
    discards_.push_back(stream->discard);
    const bool mixed = std::any_of(reading_.tracks.begin(), reading_.tracks.end(),
                                   [index](const auto& track) { return track.stream == static_cast<int>(index); });
    if (!mixed) stream->discard = AVDISCARD_ALL;
  }
}

MovieSoundCheck::~MovieSoundCheck() {
  pass_.reset();
  for (std::size_t index = 0; index < discards_.size(); ++index) {
    reading_.input->streams[index]->discard = static_cast<AVDiscard>(discards_[index]);
  }
}

Expected<void, ExportError> MovieSoundCheck::beginPass() {
  AVFormatContext* input = reading_.input;
  const std::int64_t ticks = reading_.seekTicks;
  // With ticks as both target and upper bound, the seek lands at or before the start, never after
  // it, so no sound at the start is missed.
  if (const int sought = avformat_seek_file(input, reading_.seekStream, INT64_MIN, ticks, ticks, 0); sought < 0) {
    return unexpected(ExportError::fromMediaCode(sought));
  }
  auto pass = std::make_unique<Pass>();
  pass->packet = av_packet_alloc();
  pass->encoded = av_packet_alloc();
  if (pass->packet == nullptr || pass->encoded == nullptr) return unexpected(ExportError::fromPosixCode(ENOMEM));
  auto encoder = MovieSoundMix::openEncoder(reading_.globalHeader);
  if (!encoder) return unexpected(encoder.error());
  pass->encoder = *encoder;
  auto finder = EncodedPeakFinder::open(pass->encoder);
  if (!finder) return unexpected(finder.error());
  pass->finder = std::move(*finder);
  auto mix =
      MovieSoundMix::open(input, reading_.tracks, reading_.first, reading_.totalSamples, pass->encoder, lowered_);
  if (!mix) return unexpected(mix.error());
  pass->mix = std::move(*mix);
  // Stored only once every part is open: after a failure above, pass_ stays null and the
  // half-built pass frees itself.
  pass_ = std::move(pass);
  return {};
}

// Reads at most the given number of packets and returns false while there is more to do. The count
// covers packets the mix doesn't read too, which bounds the turn. True means lowered_ is final; a
// further call would begin another pass.
Expected<bool, ExportError> MovieSoundCheck::turn(int packets) {
  if (!pass_) {
    if (auto begun = beginPass(); !begun) return unexpected(begun.error());
  }
  Pass& pass = *pass_;
  const MovieSoundMix::Encode encode = [this, &pass](AVFrame* samples) { return pass.encode(samples, lowered_); };
  for (int count = 0; count < packets; ++count) {
    if (pass.mix->isComplete()) return endPass();
    const int read = av_read_frame(reading_.input, pass.packet);
    if (read == AVERROR_EOF) return endPass();
    if (read < 0) return unexpected(ExportError::fromMediaCode(read));
    Expected<void, ExportError> step;
    if (pass.mix->reads(pass.packet->stream_index)) {
      step = pass.mix->take(pass.packet->stream_index, pass.packet);
      if (step) step = pass.mix->mix(false, encode);
    }
    // Released before the step's error is returned, so the packet is empty on both paths.
    av_packet_unref(pass.packet);
    if (!step) return unexpected(step.error());
  }
  return false;
}

// The order matters: the mix is told that no more packets come, then gives up its remaining
// samples, and only then is the encoder drained, since it takes no frames after the null one.
Expected<bool, ExportError> MovieSoundCheck::endPass() {
  Pass& pass = *pass_;
  const MovieSoundMix::Encode encode = [this, &pass](AVFrame* samples) { return pass.encode(samples, lowered_); };
  if (auto ended = pass.mix->finish(); !ended) return unexpected(ended.error());
  if (auto mixed = pass.mix->mix(true, encode); !mixed) return unexpected(mixed.error());
  if (auto flushed = pass.encode(nullptr, lowered_); !flushed) return unexpected(flushed.error());
  // Read before the reset below destroys the finder. If the first pass finds 3 and the second 0,
  // the check ends after two; if every pass finds some, it ends after the sixth, whose findings
  // are in lowered_ but were not checked again.
  const bool under = pass.finder->found() == 0;
  pass_.reset();
  ++passes_;
  return under || passes_ >= checkMostPasses;
}

}  // namespace quorvel
