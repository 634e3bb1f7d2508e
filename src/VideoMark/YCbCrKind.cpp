/*
 * Reduces a picture's format code and colour tags to the few properties that matter for converting
 * the mark, and hashes them so that a kind can serve as a lookup key. Tags that are absent or not
 * listed fall back to a default and never cause a failure; only a format outside the four 4:2:0
 * codes gives no kind.
 */
#include "VideoMark/YCbCrKind.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "QuorvelCore/HashCombine.h"

namespace quorvel {

// The weight of red in luma. Green's weight is what red and blue leave: for BT.709, 1 - 0.2126 -
// 0.0722 = 0.7152.
double kr(YCbCrMatrix matrix) {
  switch (matrix) {
    case YCbCrMatrix::bt601:
      return 0.299;
    case YCbCrMatrix::bt2020:
      return 0.2627;
    // Leaves the switch instead of returning, so the function ends in a return for any value.
    case YCbCrMatrix::bt709:
      break;
  }
  return 0.2126;
}

double kb(YCbCrMatrix matrix) {
  switch (matrix) {
    case YCbCrMatrix::bt601:
      return 0.114;
    case YCbCrMatrix::bt2020:
      return 0.0593;
    case YCbCrMatrix::bt709:
      break;
  }
  return 0.0722;
}

YCbCrMatrix YCbCrKind::untaggedMatrix(std::int64_t height) {
  return height >= 720 ? YCbCrMatrix::bt709 : YCbCrMatrix::bt601;
}

std::optional<YCbCrKind> YCbCrKind::of(const PixelBufferView& picture) {
  const std::uint32_t format = picture.pixelFormat;
  if (format != PixelFormat::videoRange420 && format != PixelFormat::fullRange420 &&
      format != PixelFormat::videoRange420TenBit && format != PixelFormat::fullRange420TenBit) {
    return std::nullopt;
  }
  const ColourTags& tags = picture.colourTags;
  YCbCrKind kind;
  switch (tags.matrix.value_or(AVCOL_SPC_UNSPECIFIED)) {
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
      kind.matrix = YCbCrMatrix::bt601;
      break;
    case AVCOL_SPC_BT709:
    case AVCOL_SPC_SMPTE240M:
      kind.matrix = YCbCrMatrix::bt709;
      break;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
      kind.matrix = YCbCrMatrix::bt2020;
      break;
    // Reached by untagged pictures and by matrices not listed above; the height decides, 720 rows
    // being the first to count as BT.709.
    default:
      kind.matrix = untaggedMatrix(picture.height);
      break;
  }
  // An absent tag compares unequal to any value, so untagged pictures end up with BT.709 primaries
  // and, below, the SDR transfer.
  kind.primaries = tags.primaries == AVCOL_PRI_BT2020 ? ColourPrimaries::bt2020 : ColourPrimaries::bt709;
  kind.transfer = tags.transfer == AVCOL_TRC_SMPTE2084      ? TransferFunction::pq
                  : tags.transfer == AVCOL_TRC_ARIB_STD_B67 ? TransferFunction::hlg
                                                            : TransferFunction::sdr;
  kind.fullRange = format == PixelFormat::fullRange420 || format == PixelFormat::fullRange420TenBit;
  kind.tenBit = format == PixelFormat::videoRange420TenBit || format == PixelFormat::fullRange420TenBit;
  return kind;
}

}  // namespace quorvel

std::size_t std::hash<quorvel::YCbCrKind>::operator()(const quorvel::YCbCrKind& kind) const noexcept {
  std::size_t seed = 0;
  // Each field is mixed in with a fixed order, so equal kinds get equal hashes. A new field left
  // out here would make kinds that differ only in it collide.
  for (const int field : {static_cast<int>(kind.matrix), kind.fullRange ? 1 : 0, kind.tenBit ? 1 : 0,
                          static_cast<int>(kind.primaries), static_cast<int>(kind.transfer)}) {
    quorvel::hashCombine(seed, std::hash<int>{}(field));
  }
  return seed;
}
