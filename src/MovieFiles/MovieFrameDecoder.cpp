/*
 * Runs FFmpeg's send and receive loop on demand: frameAtOrAfter asks the decoder for a frame,
 * feeds it packets while it has none, and converts only the frame that reaches the target. The
 * codec, packet, frame and scaler stay in one State between calls, so a call goes on where the
 * last one stopped and nothing seeks back to an earlier picture. A movie without video still
 * opens, with its stream left at -1, and gives no frames.
 */
#include "MovieFiles/MovieFrameDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <vector>

#include "MovieFiles/MovieContainer.h"
#include "PictureFiles/PictureLimits.h"

namespace quorvel {
namespace {

// sws_scale writes fastest into rows that start on this boundary.
constexpr int rowAlignment = 64;

}  // namespace

struct MovieFrameDecoder::State {
  explicit State(MovieContainer opened) : container(std::move(opened)), format(container.format()) {}

  // Must stay declared before `format`, which is borrowed from it while the members are
  // initialised in order.
  MovieContainer container;
  AVFormatContext* format;
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  AVRational timeBase{0, 1};
  std::int64_t startTime = 0;
  // Set once the decoder has been told of the file's end; from then on a decoder asking for more
  // input means the track is over.
  bool draining = false;
  bool decodedAny = false;
  // FFmpeg's code for the last packet the decoder refused, 0 when none was.
  int refused = 0;

  // Each of these calls accepts null, so a State whose decoder was never opened, or only partly,
  // is released the same way.
  ~State() {
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
  }

  // False when the track cannot be decoded.
  bool openDecoder(const AVCodec* decoder) {
    const AVStream* track = format->streams[stream];
    codec = avcodec_alloc_context3(decoder);
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    if (codec == nullptr || packet == nullptr || frame == nullptr) return false;
    if (avcodec_parameters_to_context(codec, track->codecpar) < 0) return false;
    // Set before the codec opens, so that the decoder itself turns down larger pictures rather
    // than leaving that to the check after decoding.
    codec->max_pixels = PictureLimits::largestPixelCount;
    timeBase = track->time_base;
    startTime = track->start_time != AV_NOPTS_VALUE ? track->start_time : 0;
    return avcodec_open2(codec, decoder, nullptr) >= 0;
  }

  // Hands the decoder the next packet of the track it takes, or the end of the file; the error code of
  // a failed read or of memory running out, 0 otherwise. A damaged packet costs its own picture, not
  // the movie's: the decoder goes on with the packets after one it refuses.
  int feed() {
    // Goes round again for packets of other streams and for refused ones, so a return of 0 means
    // that the decoder has new input or that draining has begun.
    for (;;) {
      const int read = av_read_frame(format, packet);
      if (read == AVERROR_EOF) {
        draining = true;
        // A null packet makes the decoder give out the frames it still holds back.
        if (const int sent = avcodec_send_packet(codec, nullptr); sent < 0) refused = sent;
        return 0;
      }
      if (read < 0) return read;
      const bool ours = packet->stream_index == stream;
      const int sent = ours ? avcodec_send_packet(codec, packet) : 0;
      // The decoder keeps its own reference to what it took, so the packet is released here
      // whatever the outcome, ready for the next read.
      av_packet_unref(packet);
      if (sent == AVERROR(ENOMEM)) return sent;
      if (sent < 0) refused = sent;
      if (ours && sent >= 0) return 0;
    }
  }

  // The track has no frame left: a failure only when not one of its pictures could be decoded.
  Expected<std::optional<MovieFrame>, UnderstandingError> ended() const {
    if (!decodedAny && refused < 0) return unexpected(UnderstandingError::failed(refused));
    return std::optional<MovieFrame>{};
  }

  // Gives the current frame as BGRA at its own size, in memory of its own, so the frame can be
  // released afterwards. Nothing when the size is not allowed or swscale fails.
  std::optional<PixelImage> converted() {
    const std::int64_t width = frame->width;
    const std::int64_t height = frame->height;
    if (!PictureLimits::allows(width, height)) return std::nullopt;
    // Reuses the scaler while size and pixel format stay the same, and otherwise frees it and
    // makes another, since both may change in mid-stream.
    scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                  frame->width, frame->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    if (scaler == nullptr) return std::nullopt;
    // Set for each frame, because a reused scaler may have been made for one with other colour
    // tags. The source keeps its own matrix and range, the output is full range, and 1 << 16 is
    // 1.0 for contrast and saturation.
    const int* coefficients = sws_getCoefficients(frame->colorspace);
    sws_setColorspaceDetails(scaler, coefficients, frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    // Rounds the row up to the alignment: 100 pixels take 400 bytes, and (400 + 63) / 64 * 64
    // gives 448.
    const std::int64_t bytesPerRow = (4 * width + rowAlignment - 1) / rowAlignment * rowAlignment;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(bytesPerRow * height));
    std::uint8_t* planes[4] = {bytes.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(bytesPerRow), 0, 0, 0};
    if (sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides) != frame->height) {
      return std::nullopt;
    }
    PixelImage image{width, height, bytesPerRow, PixelBytes(std::move(bytes))};
    if (!image.isValid()) return std::nullopt;
    return image;
  }
};

// The members below are defined here because a unique_ptr to State can only be destroyed where
// State is complete.
MovieFrameDecoder::MovieFrameDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
MovieFrameDecoder::MovieFrameDecoder(MovieFrameDecoder&&) noexcept = default;
MovieFrameDecoder& MovieFrameDecoder::operator=(MovieFrameDecoder&&) noexcept = default;
MovieFrameDecoder::~MovieFrameDecoder() = default;

Expected<MovieFrameDecoder, UnderstandingError> MovieFrameDecoder::open(const std::filesystem::path& path) {
  Expected<MovieContainer, UnderstandingError> container = MovieContainer::open(path);
  if (!container) return unexpected(container.error());
  auto state = std::make_unique<State>(std::move(*container));

  const AVCodec* decoder = nullptr;
  const int found = av_find_best_stream(state->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  // Having no video stream is a success with `stream` still -1; a video stream for which FFmpeg
  // has no decoder falls to the next line and is unreadable.
  if (found == AVERROR_STREAM_NOT_FOUND) return MovieFrameDecoder(std::move(state));
  if (found < 0) return unexpected(UnderstandingError::unreadable());
  state->stream = found;
  if (!state->openDecoder(decoder)) return unexpected(UnderstandingError::unreadable());
  return MovieFrameDecoder(std::move(state));
}

bool MovieFrameDecoder::hasVideo() const { return state_->stream >= 0; }

std::array<int, 4> MovieFrameDecoder::displayTurn() const {
  constexpr std::array<int, 4> asStored{1, 0, 0, 1};
  if (state_->stream < 0) return asStored;
  const AVStream* track = state_->format->streams[state_->stream];
  std::size_t size = 0;
  const auto* matrix =
      reinterpret_cast<const std::int32_t*>(av_stream_get_side_data(track, AV_PKT_DATA_DISPLAYMATRIX, &size));
  if (matrix == nullptr || size < 9 * sizeof(std::int32_t)) return asStored;
  // 16.16 fixed point.
  constexpr std::int32_t one = 1 << 16;
  // The matrix is stored as three rows of three, so a, b, c and d are entries 0, 1, 3 and 4. A
  // quarter turn of {0, 65536, -65536, 0} becomes {0, 1, -1, 0}.
  std::array<int, 4> turn{};
  const std::array<std::int32_t, 4> entries{matrix[0], matrix[1], matrix[3], matrix[4]};
  for (std::size_t index = 0; index < entries.size(); ++index) {
    // Entries must match exactly, so a scaled or slanted matrix is given up as a whole instead of
    // being rounded to the nearest turn.
    if (entries[index] != 0 && entries[index] != one && entries[index] != -one) return asStored;
    turn[index] = entries[index] / one;
  }
  // A quarter turn or a mirror has exactly one unit in each row and column.
  const bool straight =
      (turn[0] != 0) == (turn[3] != 0) && (turn[1] != 0) == (turn[2] != 0) && (turn[0] != 0) != (turn[1] != 0);
  return straight ? turn : asStored;
}

// Each call takes frames out of the decoder for good: those before the target are gone, and asking
// again with the same target gives the following frame.
Expected<std::optional<MovieFrame>, UnderstandingError> MovieFrameDecoder::frameAtOrAfter(double target) {
  State& s = *state_;
  if (s.stream < 0) return std::optional<MovieFrame>{};
  for (;;) {
    const int received = avcodec_receive_frame(s.codec, s.frame);
    if (received == AVERROR_EOF) return s.ended();
    // The decoder wants input. Feeding it and asking again may take many rounds, as a decoder can
    // need several packets before its first frame.
    if (received == AVERROR(EAGAIN)) {
      if (s.draining) return s.ended();
      if (const int fed = s.feed(); fed < 0) return unexpected(UnderstandingError::failed(fed));
      continue;
    }
    if (received == AVERROR(ENOMEM)) return unexpected(UnderstandingError::failed(received));
    // Any other error costs one picture; its code is kept for ended(), which reports it only if
    // nothing was ever decoded.
    if (received < 0) {
      s.refused = received;
      continue;
    }
    s.decodedAny = true;

    const std::int64_t stamp = s.frame->best_effort_timestamp;
    // Ticks are counted from the track's start and then turned into seconds. A frame without a
    // stamp becomes NAN and is dropped below, as it cannot be placed.
    const double time = stamp == AV_NOPTS_VALUE ? NAN : static_cast<double>(stamp - s.startTime) * av_q2d(s.timeBase);
    // With a target of 1.0, a frame at 0.9996 is taken, since 1.0001 reaches it, while one at
    // 0.999 is dropped.
    if (!std::isfinite(time) || target > time + onTheMark) {
      av_frame_unref(s.frame);
      continue;
    }
    std::optional<PixelImage> image = s.converted();
    av_frame_unref(s.frame);
    if (!image) return unexpected(UnderstandingError::unreadable());
    // A frame stamped before the track's start would have a negative time, which is raised to 0.
    return std::optional<MovieFrame>{MovieFrame{std::max(time, 0.0), std::move(*image)}};
  }
}

}  // namespace quorvel
