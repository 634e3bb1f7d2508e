/*
 * Turns a stretch of a video track into BGRA pictures at asked times. Two decoded frames are held:
 * `current`, the one showing, and `pending`, the one after it, whose timestamp tells when
 * `current` stops showing. GIFFrameSource::image moves `pending` into `current` until `pending`
 * begins after the asked time, then scales `current` once and keeps the result for further times.
 * Errors met while reading ahead are stored in the state and come out of image. Pixel buffers go
 * round between the scaler and the pictures handed out.
 */
#include "Export/Engine/GIF/GIFFrameSource.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cerrno>
#include <mutex>
#include <optional>
#include <vector>

#include "Export/Engine/ExportMediaTime.h"
#include "PictureFiles/PictureLimits.h"

namespace quorvel {
namespace {

constexpr int gifSourceRowAlignment = 64;

// Buffers of pictures that are gone, for the next ones: a GIF part holds its pictures together, and
// each one made afresh would be a new mapping whose every page faults again.
class GIFPictureBuffers : public std::enable_shared_from_this<GIFPictureBuffers> {
 public:
  // Bytes for a picture of `size`, a kept buffer when there is one.
  std::vector<std::uint8_t> take(std::size_t size) {
    std::vector<std::uint8_t> bytes;
    {
      const std::lock_guard lock(lock_);
      if (!free_.empty()) {
        bytes = std::move(free_.back());
        free_.pop_back();
      }
    }
    // A kept buffer of the same length is neither reallocated nor cleared, so it still holds an
    // earlier picture and the caller must overwrite every pixel.
    bytes.resize(size);
    return bytes;
  }

  // The picture's bytes, kept for the next picture once every copy of them is gone.
  PixelBytes lend(std::vector<std::uint8_t> bytes) {
    // Taken before the move below; moving a vector hands over its heap block, so the span goes on
    // pointing at the same bytes.
    const std::span<const std::uint8_t> span(bytes);
    auto held =
        std::shared_ptr<std::vector<std::uint8_t>>(new std::vector<std::uint8_t>(std::move(bytes)),
                                                   [buffers = weak_from_this()](std::vector<std::uint8_t>* returned) {
                                                     // Owned again at once, so the vector object is
                                                     // deleted on either path. The pool is held weakly: a
                                                     // picture may outlive it, and then its buffer is
                                                     // simply freed.
                                                     std::unique_ptr<std::vector<std::uint8_t>> owned(returned);
                                                     if (auto alive = buffers.lock())
                                                       alive->giveBack(std::move(*owned));
                                                   });
    return PixelBytes(span, std::move(held));
  }

 private:
  void giveBack(std::vector<std::uint8_t> bytes) {
    const std::lock_guard lock(lock_);
    free_.push_back(std::move(bytes));
  }

  // Buffers come back on whichever thread drops the last copy of a picture, so `free_` is touched
  // only under this lock.
  std::mutex lock_;
  std::vector<std::vector<std::uint8_t>> free_;
};

}  // namespace

// Owns the decoder, packet, frames and scaler; `format` is borrowed from the movie and is not
// freed here.
struct GIFFrameSource::State {
  AVFormatContext* format = nullptr;
  int stream = -1;
  AVRational timeBase{0, 1};
  ExportPixelSize size;
  ExportTime rangeEnd;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* pending = nullptr;
  AVFrame* current = nullptr;
  bool hasPending = false;
  bool hasCurrent = false;
  // `current` already scaled, empty until it is asked for; it must be reset whenever `current`
  // changes, or the old picture would be shown again.
  std::optional<PixelImage> currentImage;
  std::shared_ptr<GIFPictureBuffers> buffers = std::make_shared<GIFPictureBuffers>();
  SwsContext* scaler = nullptr;
  bool isAtEnd = false;
  bool draining = false;
  // The media error that stopped reading; 0 while reading goes well.
  int failure = 0;

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  // Each of these calls accepts null, so a state that start gave up on halfway can be dropped as
  // it is.
  ~State() {
    sws_freeContext(scaler);
    av_frame_free(&pending);
    av_frame_free(&current);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
  }

  // Sends the decoder one packet of our stream, skipping those of other streams. At the end of the
  // file it sends null instead, which makes the decoder hand out the frames it still holds back. A
  // negative result is a media error.
  int feed() {
    for (;;) {
      const int read = av_read_frame(format, packet);
      if (read == AVERROR_EOF) {
        draining = true;
        return avcodec_send_packet(codec, nullptr);
      }
      if (read < 0) return read;
      const bool ours = packet->stream_index == stream;
      const int sent = ours ? avcodec_send_packet(codec, packet) : 0;
      // The decoder keeps its own reference to the data, so the packet can be emptied for the next
      // read.
      av_packet_unref(packet);
      if (ours) return sent;
    }
  }

  // Decodes until `pending` holds the next frame of the range, or sets `isAtEnd`. Packets are fed
  // only when the decoder asks for more, and no more once draining has begun.
  void advance() {
    hasPending = false;
    while (!isAtEnd) {
      const int received = avcodec_receive_frame(codec, pending);
      if (received == 0) {
        const std::int64_t stamp = pending->best_effort_timestamp;
        // A frame without a timestamp cannot be placed in time, so it is passed over.
        if (stamp == AV_NOPTS_VALUE) {
          av_frame_unref(pending);
          continue;
        }
        // The end is exclusive: a frame stamped exactly at `rangeEnd` is dropped and ends the
        // reading.
        if (ExportMediaTime::compare(stamp, timeBase, rangeEnd) >= 0) {
          av_frame_unref(pending);
          isAtEnd = true;
          return;
        }
        hasPending = true;
        return;
      }
      if (received == AVERROR(EAGAIN) && !draining) {
        if (const int fed = feed(); fed < 0) {
          failure = fed;
          isAtEnd = true;
        }
        continue;
      }
      if (received != AVERROR_EOF && received != AVERROR(EAGAIN)) failure = received;
      isAtEnd = true;
    }
  }

  // Clears everything belonging to the old range, then reads the first frame ahead. The scaler and
  // buffers stay for reuse. A decoding error in that first read is not returned here but left in
  // `failure` for image.
  Expected<void, ExportError> seek(const ExportTime& start, const ExportTime& end) {
    av_frame_unref(pending);
    av_frame_unref(current);
    hasPending = false;
    hasCurrent = false;
    currentImage.reset();
    isAtEnd = false;
    draining = false;
    failure = 0;
    rangeEnd = end;
    // Drops frames of the old position and also ends draining; a drained decoder would refuse the
    // new packets.
    avcodec_flush_buffers(codec);
    const std::int64_t target = ExportMediaTime::toStream(start, timeBase);
    // With `target` as both the wanted and the largest position, the seek does not aim past the
    // start; the frames decoded before the start are stepped over by image.
    if (const int sought = avformat_seek_file(format, stream, INT64_MIN, target, target, 0); sought < 0) {
      return unexpected(ExportError::fromMediaCode(sought));
    }
    advance();
    return {};
  }

  std::optional<PixelImage> converted() {
    // The frame's own size is tested, as it can change in mid-stream and differ from what the
    // track announced.
    if (!PictureLimits::allows(current->width, current->height)) return std::nullopt;
    // Returns the same scaler while sizes and format stay equal and replaces it otherwise, so the
    // old pointer must not be used after this.
    scaler = sws_getCachedContext(scaler, current->width, current->height, static_cast<AVPixelFormat>(current->format),
                                  static_cast<int>(size.width), static_cast<int>(size.height), AV_PIX_FMT_BGRA,
                                  SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (scaler == nullptr) return std::nullopt;
    // Set for every picture, since the colour matrix and range are not among the values the cached
    // scaler is matched on. The output is full range, with brightness, contrast and saturation
    // neutral (0, 1.0 and 1.0 in 16.16 fixed point).
    sws_setColorspaceDetails(scaler, sws_getCoefficients(current->colorspace),
                             current->color_range == AVCOL_RANGE_JPEG ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                             0, 1 << 16, 1 << 16);
    // Rounded up to a multiple of 64: a width of 100 needs 400 bytes and gets rows of 448.
    const std::int64_t bytesPerRow =
        (4 * size.width + gifSourceRowAlignment - 1) / gifSourceRowAlignment * gifSourceRowAlignment;
    std::vector<std::uint8_t> bytes = buffers->take(static_cast<std::size_t>(bytesPerRow * size.height));
    std::uint8_t* planes[4] = {bytes.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(bytesPerRow), 0, 0, 0};
    if (sws_scale(scaler, current->data, current->linesize, 0, current->height, planes, strides) !=
        static_cast<int>(size.height)) {
      return std::nullopt;
    }
    return PixelImage{size.width, size.height, bytesPerRow, buffers->lend(std::move(bytes))};
  }
};

// Defined here, where State is complete, as unique_ptr needs that to delete it. A source that was
// moved from has no state and may only be destroyed or assigned to.
GIFFrameSource::GIFFrameSource(std::unique_ptr<State> state) : state_(std::move(state)) {}
GIFFrameSource::GIFFrameSource(GIFFrameSource&&) noexcept = default;
GIFFrameSource& GIFFrameSource::operator=(GIFFrameSource&&) noexcept = default;
GIFFrameSource::~GIFFrameSource() = default;

Expected<GIFFrameSource, ExportError> GIFFrameSource::start(const ExportOpenedMovie& movie, const ExportPixelSize& size,
                                                            const ExportTime& start, const ExportTime& end) {
  const auto unreadable = unexpected(ExportError::of(ExportError::Kind::sourceUnreadable));
  if (!PictureLimits::allows(size.width, size.height)) return unreadable;
  auto state = std::make_unique<State>();
  state->format = movie.format();
  state->stream = movie.video();
  const AVStream* track = state->format->streams[state->stream];
  state->timeBase = track->time_base;
  state->size = size;

  const AVCodec* decoder = avcodec_find_decoder(track->codecpar->codec_id);
  if (decoder == nullptr) return unreadable;
  state->codec = avcodec_alloc_context3(decoder);
  state->packet = av_packet_alloc();
  state->pending = av_frame_alloc();
  state->current = av_frame_alloc();
  if (state->codec == nullptr || state->packet == nullptr || state->pending == nullptr || state->current == nullptr) {
    return unexpected(ExportError::fromPosixCode(ENOMEM));
  }
  if (avcodec_parameters_to_context(state->codec, track->codecpar) < 0) return unreadable;
  // Set before opening, so that the decoder itself refuses oversized frames; a thread count of 0
  // lets it choose the number of threads.
  state->codec->max_pixels = PictureLimits::largestPixelCount;
  state->codec->thread_count = 0;
  if (const int opened = avcodec_open2(state->codec, decoder, nullptr); opened < 0) {
    return unexpected(ExportError::fromMediaCode(opened));
  }
  if (auto sought = state->seek(start, end); !sought) return unexpected(sought.error());
  return GIFFrameSource(std::move(state));
}

Expected<void, ExportError> GIFFrameSource::restart(const ExportTime& start, const ExportTime& end) {
  return state_->seek(start, end);
}

// With frames at 0, 40 and 80 ms, asking for 50 takes 0 and then 40, and stops as 80 is later.
// Asking for 70 next changes nothing and reuses the scaled picture. There is no way back: an
// earlier time gets the same frame until restart.
Expected<PixelImage, ExportError> GIFFrameSource::image(const ExportTime& time) {
  State& s = *state_;
  while (s.hasPending) {
    // The first frame is taken whatever its time, so a range whose frames all begin later still
    // has a picture to show.
    if (s.hasCurrent && ExportMediaTime::compare(s.pending->best_effort_timestamp, s.timeBase, time) > 0) break;
    av_frame_unref(s.current);
    av_frame_move_ref(s.current, s.pending);
    s.hasCurrent = true;
    s.currentImage.reset();
    s.advance();
  }
  // Tested before `current` is used, so an error met while reading ahead fails this call even
  // though a frame is held.
  if (s.failure != 0) return unexpected(ExportError::fromMediaCode(s.failure));
  if (!s.hasCurrent) return unexpected(ExportError::of(ExportError::Kind::sourceUnreadable));
  if (!s.currentImage) {
    s.currentImage = s.converted();
    if (!s.currentImage) return unexpected(ExportError::failed(-2));
  }
  return *s.currentImage;
}

}  // namespace quorvel
