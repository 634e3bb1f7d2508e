#pragma once
// One flavour of YCbCr picture the corner mark is blended into: matrix, range, bit depth, primaries
// and transfer.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "VideoAnalysis/PixelBufferView.h"

namespace quorvel {

enum class YCbCrMatrix { bt601, bt709, bt2020 };

// The luma coefficients of red and blue.
double kr(YCbCrMatrix matrix);
double kb(YCbCrMatrix matrix);

enum class ColourPrimaries { bt709, bt2020 };

enum class TransferFunction { sdr, pq, hlg };

struct YCbCrKind {
  YCbCrMatrix matrix = YCbCrMatrix::bt709;
  bool fullRange = false;
  // 10 significant bits in the upper bits of 16-bit words.
  bool tenBit = false;
  ColourPrimaries primaries = ColourPrimaries::bt709;
  TransferFunction transfer = TransferFunction::sdr;

  // The matrix of a picture without a matrix tag: BT.709 from 720 rows up, BT.601 below.
  static YCbCrMatrix untaggedMatrix(std::int64_t height);
  // The kind of a bi-planar 4:2:0 picture from its format and colour tags; absent for other formats.
  static std::optional<YCbCrKind> of(const PixelBufferView& picture);

  bool operator==(const YCbCrKind&) const = default;
};

}  // namespace quorvel

template <>
struct std::hash<quorvel::YCbCrKind> {
  std::size_t operator()(const quorvel::YCbCrKind& kind) const noexcept;
};
