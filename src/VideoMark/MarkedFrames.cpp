/*
 * Makes a marked copy of each captured picture in pooled memory. `make` draws the mark once and
 * creates the buffer pool; `marked` then checks the source, takes a buffer and a ticket, sets the
 * frame's format and tags, scales the picture into a centred rectangle and blends the mark last.
 * Tickets count the frames still held elsewhere and enforce the limit. Their ledger is shared with
 * release callbacks on other threads and can outlive the `MarkedFrames` that made it.
 */
#include "VideoMark/MarkedFrames.h"

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

#include "VideoMark/FramePixels.h"

namespace quorvel {
namespace {

// Used both to compute the size of a pool buffer and to lay out the planes in it; with two
// different values the planes could run past the buffer's end.
constexpr int markedFrameAlignment = 64;

// How many pooled frames are out; shared with the release callbacks, which may run on the encoder's
// thread after the frames' source is gone, so the last holder frees it.
struct MarkedFrameLedger {
  std::atomic<std::int64_t> out{0};
  // Starts at 1 for the pool's own share; each ticket adds one. If the pool goes while two frames
  // are out, the count falls from 3 to 2 and the second release frees the ledger.
  std::atomic<std::int64_t> holders{1};

  void drop() {
    // `fetch_sub` returns the value before the subtraction, so 1 means this was the last holder.
    // The acquire-release order makes the other holders' work visible before the delete.
    if (holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
};

void returnMarkedFrameTicket(void* opaque, std::uint8_t*) {
  auto* ledger = static_cast<MarkedFrameLedger*>(opaque);
  // The count has to go down before `drop`, which may delete the ledger.
  ledger->out.fetch_sub(1, std::memory_order_acq_rel);
  ledger->drop();
}

struct LetterboxRect {
  int x, y, width, height;
};

// The largest rectangle of the source's shape inside the output, centred, on even coordinates.
LetterboxRect letterbox(std::int64_t sourceWidth, std::int64_t sourceHeight, std::int64_t width, std::int64_t height) {
  // Equal sizes skip the rounding below, which would cut a pixel off an odd width or height and
  // leave a black edge.
  if (sourceWidth == width && sourceHeight == height) {
    return {0, 0, static_cast<int>(width), static_cast<int>(height)};
  }
  // The smaller ratio makes both sides fit. A 1080 × 1920 source in a 1920 × 1080 output has the
  // scale 0.5625: 607.5 rounds to 608, the height is 1080, and x is (1920 - 608) / 2 = 656.
  const double scale = std::min(static_cast<double>(width) / static_cast<double>(sourceWidth),
                                static_cast<double>(height) / static_cast<double>(sourceHeight));
  // Rounds, caps at the output's side and goes down to an even number. A very thin picture still
  // gets 2 pixels, or 1 where the output itself is only 1 wide or high, so the scaler is never
  // asked for an empty target.
  const auto even = [](double value, std::int64_t limit) {
    auto whole = std::min(static_cast<std::int64_t>(std::lround(value)), limit);
    whole -= whole % 2;
    return std::max<std::int64_t>(whole, std::min<std::int64_t>(2, limit));
  };
  const std::int64_t fittedWidth = even(static_cast<double>(sourceWidth) * scale, width);
  const std::int64_t fittedHeight = even(static_cast<double>(sourceHeight) * scale, height);
  const std::int64_t x = (width - fittedWidth) / 2;
  const std::int64_t y = (height - fittedHeight) / 2;
  // Even offsets put the rectangle on whole chroma samples, at the price of bars that may differ
  // by 2 pixels: a spare width of 482 gives 240 on the left and 242 on the right.
  return {static_cast<int>(x - x % 2), static_cast<int>(y - y % 2), static_cast<int>(fittedWidth),
          static_cast<int>(fittedHeight)};
}

bool isFullRange(std::uint32_t pixelFormat) {
  return pixelFormat == PixelFormat::fullRange420 || pixelFormat == PixelFormat::fullRange420TenBit;
}

// Opaque black in the frame's format.
void fillBlack(AVFrame& frame, std::uint32_t pixelFormat) {
  if (pixelFormat == PixelFormat::bgra) {
    for (int row = 0; row < frame.height; ++row) {
      std::uint8_t* pixel = frame.data[0] + static_cast<std::ptrdiff_t>(row) * frame.linesize[0];
      for (int column = 0; column < frame.width; ++column, pixel += 4) {
        pixel[0] = pixel[1] = pixel[2] = 0;
        pixel[3] = 255;
      }
    }
    return;
  }
  const bool tenBit = frame.format == AV_PIX_FMT_P010LE;
  // Video-range black is 16 in 8 bits and 64 in 10 bits; full-range black is 0. P010 keeps its 10
  // bits at the top of a 16-bit word, hence the shift by 6: 64 becomes 4096.
  const auto luma = static_cast<std::uint16_t>((isFullRange(pixelFormat) ? 0 : (tenBit ? 64 : 16)) << (tenBit ? 6 : 0));
  // The middle of the scale means no colour: 128, or 512 shifted to 32768.
  const auto chroma = static_cast<std::uint16_t>(tenBit ? 512 << 6 : 128);
  const auto fillPlane = [&](int plane, int samples, int rows, std::uint16_t value) {
    for (int row = 0; row < rows; ++row) {
      std::uint8_t* at = frame.data[plane] + static_cast<std::ptrdiff_t>(row) * frame.linesize[plane];
      for (int sample = 0; sample < samples; ++sample) {
        if (tenBit) {
          // Written low byte first, as P010LE demands on any host.
          at[2 * sample] = static_cast<std::uint8_t>(value & 0xFF);
          at[2 * sample + 1] = static_cast<std::uint8_t>(value >> 8);
        } else {
          at[sample] = static_cast<std::uint8_t>(value);
        }
      }
    }
  };
  fillPlane(0, frame.width, frame.height, luma);
  // Cb and Cr alternate in one plane, so a row holds two samples for each chroma position: 6 for a
  // picture 5 pixels wide.
  fillPlane(1, 2 * ((frame.width + 1) / 2), (frame.height + 1) / 2, chroma);
}

// Whether the picture's planes hold it whole in its format.
bool readable(const PixelBufferView& picture) {
  // Empty pictures stop here, before `letterbox` would divide by their sides.
  if (picture.width < 1 || picture.height < 1) return false;
  if (picture.pixelFormat == PixelFormat::bgra) {
    return picture.planeCount >= 1 && picture.planes[0].data != nullptr &&
           PixelPlane::rowsFit(picture.width, picture.height, picture.planes[0].bytesPerRow, picture.planes[0].size, 4);
  }
  const std::int64_t sampleBytes =
      picture.pixelFormat == PixelFormat::videoRange420TenBit || picture.pixelFormat == PixelFormat::fullRange420TenBit
          ? 2
          : 1;
  // A chroma element is a Cb and Cr pair, so it takes twice the sample size: 2 bytes in 8-bit
  // pictures, 4 in 10-bit ones.
  return picture.planeCount == 2 && picture.planes[0].data != nullptr && picture.planes[1].data != nullptr &&
         PixelPlane::rowsFit(picture.width, picture.height, picture.planes[0].bytesPerRow, picture.planes[0].size,
                             sampleBytes) &&
         PixelPlane::rowsFit((picture.width + 1) / 2, (picture.height + 1) / 2, picture.planes[1].bytesPerRow,
                             picture.planes[1].size, 2 * sampleBytes);
}

// Groups the matrices and splits untagged pictures at 720 rows just as `YCbCrKind::of` does. Keep
// the two in step, or the kind read from a finished frame could name another matrix than the one
// the scaler wrote with.
int swsColourspace(const std::optional<int>& matrix, std::int64_t height) {
  switch (matrix.value_or(AVCOL_SPC_UNSPECIFIED)) {
    case AVCOL_SPC_BT709:
    case AVCOL_SPC_SMPTE240M:
      return SWS_CS_ITU709;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
      return SWS_CS_BT2020;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
      return SWS_CS_ITU601;
    default:
      return height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
  }
}

}  // namespace

struct MarkedFrames::Pool {
  AVBufferPool* buffers = nullptr;
  MarkedFrameLedger* ledger = new MarkedFrameLedger;
  std::int64_t threshold = 1;
  int frameSize = 0;

  ~Pool() {
    // Buffers still out stay valid: FFmpeg frees the pool's memory only once the last of them has
    // come back. This also runs with a null pool when `make` fails.
    av_buffer_pool_uninit(&buffers);
    ledger->drop();
  }
};

// One scaling context, made again only when the source's shape or colours change: FFmpeg's own cached
// context compares flags that making it changes, and so would be remade, tables and all, every frame.
struct MarkedFrames::Scaler {
  // Source width, height, format; target width, height; source and target matrix and range.
  using Shape = std::array<int, 9>;

  SwsContext* context = nullptr;
  Shape shape{};

  SwsContext* contextFor(const Shape& wanted, AVPixelFormat target) {
    // The target format is not part of the shape because it is fixed for the life of one
    // `MarkedFrames`. After a failed attempt the context is null, so the next frame tries again
    // even with the same shape.
    if (context != nullptr && wanted == shape) return context;
    sws_freeContext(context);
    context = sws_getContext(wanted[0], wanted[1], static_cast<AVPixelFormat>(wanted[2]), wanted[3], wanted[4], target,
                             SWS_BILINEAR, nullptr, nullptr, nullptr);
    shape = wanted;
    // Between two BGRA pictures there is no matrix or range to convert. Otherwise both sides get
    // theirs, with neutral settings: brightness 0, and contrast and saturation 1.0, which is 1 <<
    // 16 in 16.16 fixed point.
    if (context != nullptr && (wanted[2] != AV_PIX_FMT_BGRA || target != AV_PIX_FMT_BGRA)) {
      sws_setColorspaceDetails(context, sws_getCoefficients(wanted[5]), wanted[6], sws_getCoefficients(wanted[7]),
                               wanted[8], 0, 1 << 16, 1 << 16);
    }
    return context;
  }
  ~Scaler() { sws_freeContext(context); }
};

MarkedFrames::MarkedFrames(std::int64_t width, std::int64_t height, std::uint32_t pixelFormat, ClipMarkImage image,
                           std::unique_ptr<Pool> pool)
    : width_(width),
      height_(height),
      pixelFormat_(pixelFormat),
      image_(std::move(image)),
      pool_(std::move(pool)),
      scaler_(std::make_unique<Scaler>()) {}

MarkedFrames::~MarkedFrames() = default;

Expected<std::unique_ptr<MarkedFrames>, ClipMarkError> MarkedFrames::make(std::int64_t width, std::int64_t height,
                                                                          std::uint32_t pixelFormat,
                                                                          std::int64_t allocationThreshold) {
  // Comes first because the format lookup below is dereferenced without a test and relies on a
  // supported code.
  if (!ClipMarkImage::supports(pixelFormat)) {
    return unexpected(
        ClipMarkError{"the pixel format " + PixelFormat::text(pixelFormat) + " is not one it blends into"});
  }
  auto image = ClipMarkImage::drawn(width, height);
  if (!image) return unexpected(std::move(image.error()));

  auto pool = std::make_unique<Pool>();
  const auto format = static_cast<AVPixelFormat>(*FramePixels::ffmpegFormat(pixelFormat));
  const int size =
      av_image_get_buffer_size(format, static_cast<int>(width), static_cast<int>(height), markedFrameAlignment);
  if (size > 0) pool->buffers = av_buffer_pool_init(static_cast<std::size_t>(size), nullptr);
  if (pool->buffers == nullptr) {
    // A negative size is itself the FFmpeg error code; in the other cases the failure is reported
    // as out of memory.
    return unexpected(ClipMarkError{"no pool of " + std::to_string(width) + " × " + std::to_string(height) +
                                    " pictures (" + std::to_string(size < 0 ? size : AVERROR(ENOMEM)) + ")"});
  }
  pool->frameSize = size;
  pool->threshold = std::max<std::int64_t>(allocationThreshold, 1);
  return std::unique_ptr<MarkedFrames>(
      new MarkedFrames(width, height, pixelFormat, std::move(*image), std::move(pool)));
}

FrameReference MarkedFrames::marked(const PixelBufferView& picture, const ColourTags& colourTags) {
  const std::optional<int> sourceFormat = FramePixels::ffmpegFormat(picture.pixelFormat);
  if (!sourceFormat || !readable(picture)) return nullptr;
  MarkedFrameLedger& ledger = *pool_->ledger;
  // Loading here and adding later is enough without a lock: only this method raises the count,
  // from one queue at a time, and a release on another thread can only lower it in between.
  if (ledger.out.load(std::memory_order_acquire) >= pool_->threshold) return nullptr;

  FrameReference frame(av_frame_alloc());
  if (!frame) return nullptr;
  // A reused buffer still holds the pixels of an earlier frame, so every visible byte must be
  // written again below.
  frame->buf[0] = av_buffer_pool_get(pool_->buffers);
  if (frame->buf[0] == nullptr) return nullptr;
  // The ticket rides with the frame and its references; its release counts the frame back in.
  ledger.out.fetch_add(1, std::memory_order_acq_rel);
  ledger.holders.fetch_add(1, std::memory_order_acq_rel);
  // The buffer carries no data; it exists for its release callback, which runs when the last
  // reference to the frame's ticket goes.
  frame->opaque_ref = av_buffer_create(nullptr, 0, returnMarkedFrameTicket, &ledger, 0);
  if (frame->opaque_ref == nullptr) {
    // Without a buffer no callback will ever run, so both counts are taken back by hand. The
    // returns further down need no such step, since freeing the frame releases its ticket.
    ledger.out.fetch_sub(1, std::memory_order_acq_rel);
    ledger.holders.fetch_sub(1, std::memory_order_acq_rel);
    return nullptr;
  }

  const auto format = static_cast<AVPixelFormat>(*FramePixels::ffmpegFormat(pixelFormat_));
  frame->format = format;
  frame->width = static_cast<int>(width_);
  frame->height = static_cast<int>(height_);
  if (av_image_fill_arrays(frame->data, frame->linesize, frame->buf[0]->data, format, frame->width, frame->height,
                           markedFrameAlignment) < 0) {
    return nullptr;
  }
  frame->color_range = isFullRange(pixelFormat_) ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
  // The caller's tag wins, then the picture's own, then "unspecified".
  const auto tagged = [](const std::optional<int>& given, const std::optional<int>& own, int untagged) {
    return given ? *given : own.value_or(untagged);
  };
  frame->colorspace =
      static_cast<AVColorSpace>(tagged(colourTags.matrix, picture.colourTags.matrix, AVCOL_SPC_UNSPECIFIED));
  frame->color_primaries =
      static_cast<AVColorPrimaries>(tagged(colourTags.primaries, picture.colourTags.primaries, AVCOL_PRI_UNSPECIFIED));
  frame->color_trc = static_cast<AVColorTransferCharacteristic>(
      tagged(colourTags.transfer, picture.colourTags.transfer, AVCOL_TRC_UNSPECIFIED));

  const LetterboxRect fitted = letterbox(picture.width, picture.height, width_, height_);
  // Only needed when the picture leaves bars; otherwise the scaler overwrites the whole frame.
  if (fitted.width != frame->width || fitted.height != frame->height) fillBlack(*frame, pixelFormat_);
  const std::optional<int> targetMatrix =
      frame->colorspace == AVCOL_SPC_UNSPECIFIED ? std::nullopt : std::optional<int>(frame->colorspace);
  // Source and target matrices are settled apart, each with its own height as the fallback: an
  // untagged 480-row picture going to 1080 rows is read as BT.601 and written as BT.709.
  SwsContext* context = scaler_->contextFor(
      {static_cast<int>(picture.width), static_cast<int>(picture.height), *sourceFormat, fitted.width, fitted.height,
       swsColourspace(picture.colourTags.matrix, picture.height), isFullRange(picture.pixelFormat) ? 1 : 0,
       swsColourspace(targetMatrix, height_), isFullRange(pixelFormat_) ? 1 : 0},
      format);
  if (context == nullptr) return nullptr;

  const std::uint8_t* sourcePlanes[4] = {picture.planes[0].data,
                                         picture.planeCount > 1 ? picture.planes[1].data : nullptr, nullptr, nullptr};
  const int sourceStrides[4] = {static_cast<int>(picture.planes[0].bytesPerRow),
                                picture.planeCount > 1 ? static_cast<int>(picture.planes[1].bytesPerRow) : 0, 0, 0};
  std::uint8_t* targetPlanes[4] = {nullptr, nullptr, nullptr, nullptr};
  if (pixelFormat_ == PixelFormat::bgra) {
    targetPlanes[0] = frame->data[0] + static_cast<std::ptrdiff_t>(fitted.y) * frame->linesize[0] + 4 * fitted.x;
  } else {
    const int sampleBytes = format == AV_PIX_FMT_P010LE ? 2 : 1;
    targetPlanes[0] =
        frame->data[0] + static_cast<std::ptrdiff_t>(fitted.y) * frame->linesize[0] + sampleBytes * fitted.x;
    // The x offset in bytes is the same as for luma: x / 2 pairs of two samples each. At x = 656
    // in P010 that is 328 pairs of 4 bytes, or 1312 bytes, as in the luma row. This holds only
    // because x is even.
    targetPlanes[1] =
        frame->data[1] + static_cast<std::ptrdiff_t>(fitted.y / 2) * frame->linesize[1] + sampleBytes * fitted.x;
  }
  // The scaler returns the number of rows it wrote; fewer than asked for means an incomplete
  // picture, which is dropped.
  if (sws_scale(context, sourcePlanes, sourceStrides, 0, static_cast<int>(picture.height), targetPlanes,
                frame->linesize) != fitted.height) {
    return nullptr;
  }

  // The view reads back the format, range and tags set above, so they must be final by now. The
  // mark is blended after scaling because its tile fits only the output size.
  const std::optional<PixelBufferView> output = FramePixels::view(*frame);
  if (!output || !image_.blend(*output)) return nullptr;
  return frame;
}

}  // namespace quorvel
