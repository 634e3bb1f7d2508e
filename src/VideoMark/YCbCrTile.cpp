/*
 * Turns a premultiplied BGRA mark into integer planes for one YCbCr kind. encoded() sends each
 * pixel through converted(), which carries its colour into the kind's primaries and transfer, and
 * then applies the matrix weights and the code range. Luma is rounded per pixel, while chroma
 * stays in floating point until its 2 x 2 block is summed. The results stay multiplied by alpha,
 * code offsets included, so a fully transparent pixel adds nothing to any plane.
 */
#include "VideoMark/YCbCrTile.h"

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

double srgbToLinear(double value) { return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4); }

double linearToSrgb(double value) {
  return value <= 0.0031308 ? 12.92 * value : 1.055 * std::pow(value, 1.0 / 2.4) - 0.055;
}

// SMPTE ST 2084, with linear 1.0 as the 203 cd/m2 reference white.
double linearToPq(double value) {
  constexpr double m1 = 0.1593017578125;
  constexpr double m2 = 78.84375;
  constexpr double c1 = 0.8359375;
  constexpr double c2 = 18.8515625;
  constexpr double c3 = 18.6875;
  // The floor at 0 keeps pow from a negative base, which would give NaN. Reference white enters as
  // 203 / 10000 = 0.0203 and leaves at about 0.58 of the signal range.
  const double powered = std::pow(std::max(value * 203.0 / 10000.0, 0.0), m1);
  return std::pow((c1 + c2 * powered) / (1 + c3 * powered), m2);
}

// BT.2100 HLG, scaled so that reference white lands at 75 %.
double linearToHlg(double value) {
  constexpr double a = 0.17883277;
  constexpr double b = 0.28466892;
  constexpr double c = 0.55991073;
  const double scene = value * 0.26496255978640015;
  // The two branches meet at 1/12: the square root gives sqrt(3 / 12) = 0.5, and so does the
  // logarithm, so the curve has no step.
  return scene <= 1.0 / 12.0 ? std::sqrt(3 * std::max(scene, 0.0)) : a * std::log(12 * scene - b) + c;
}

// ITU-R BT.2087.
constexpr std::array<std::array<double, 3>, 3> bt709ToBt2020 = {{
    {0.627404, 0.329283, 0.043313},
    {0.069097, 0.91954, 0.011362},
    {0.016391, 0.088013, 0.895595},
}};

struct CodeScale {
  double lumaOffset;
  double lumaScale;
  double chromaOffset;
  double chromaScale;
};

// The chroma offset is the middle code in both ranges, since grey has no colour difference.
// Limited range puts 8-bit luma at 16...235 and chroma at 16...240, 10-bit luma at 64...940 and
// chroma at 64...960.
CodeScale codeScaleOf(const YCbCrKind& kind) {
  const double fullScale = kind.tenBit ? 1023 : 255;
  const double chromaOffset = kind.tenBit ? 512 : 128;
  if (kind.fullRange) return {0, fullScale, chromaOffset, fullScale};
  return {kind.tenBit ? 64.0 : 16.0, kind.tenBit ? 876.0 : 219.0, chromaOffset, kind.tenBit ? 896.0 : 224.0};
}

std::int32_t rounded(double value) { return static_cast<std::int32_t>(std::round(value)); }

}  // namespace

std::array<double, 3> YCbCrTile::converted(double red, double green, double blue, double alpha, const YCbCrKind& kind) {
  // The input already has these primaries and this curve, so it passes through untouched; the
  // matrix plays no part in this choice.
  if (kind.primaries == ColourPrimaries::bt709 && kind.transfer == TransferFunction::sdr) return {red, green, blue};
  // Must come before the division by alpha below.
  if (alpha == 0) return {0, 0, 0};
  std::array<double, 3> linear{};
  const std::array<double, 3> premultiplied{red, green, blue};
  for (std::size_t channel = 0; channel < 3; ++channel) {
    // The curve is not linear, so it has to see the colour without its alpha: red 64 at alpha 128
    // becomes 0.5, and about 0.214 in linear light. The clamp absorbs a colour that slightly
    // exceeds its alpha.
    linear[channel] = srgbToLinear(std::clamp(premultiplied[channel] / alpha, 0.0, 1.0));
  }
  if (kind.primaries == ColourPrimaries::bt2020) {
    // A separate array, because each row reads all three of the old channels. The matrix rows sum
    // to 1 within rounding, so white stays white.
    std::array<double, 3> wide{};
    for (std::size_t row = 0; row < 3; ++row) {
      wide[row] =
          bt709ToBt2020[row][0] * linear[0] + bt709ToBt2020[row][1] * linear[1] + bt709ToBt2020[row][2] * linear[2];
    }
    linear = wide;
  }
  std::array<double, 3> encoded{};
  for (std::size_t channel = 0; channel < 3; ++channel) {
    const double value = std::clamp(linear[channel], 0.0, 1.0);
    switch (kind.transfer) {
      case TransferFunction::sdr:
        encoded[channel] = linearToSrgb(value);
        break;
      case TransferFunction::pq:
        encoded[channel] = linearToPq(value);
        break;
      case TransferFunction::hlg:
        encoded[channel] = linearToHlg(value);
        break;
    }
    // Back to the premultiplied 0...alpha scale that encoded() expects.
    encoded[channel] *= alpha;
  }
  return encoded;
}

YCbCrTile YCbCrTile::encoded(std::span<const std::uint8_t> bgra, std::int64_t width, std::int64_t height,
                             const YCbCrKind& kind) {
  const double redWeight = kr(kind.matrix);
  const double blueWeight = kb(kind.matrix);
  const CodeScale scale = codeScaleOf(kind);
  // The span must hold at least 4 x width x height bytes: the loop runs to this count and does not
  // consult the span's size.
  const auto pixels = static_cast<std::size_t>(width * height);
  YCbCrTile tile;
  tile.alpha.resize(pixels);
  tile.luma.resize(pixels);
  std::vector<double> cbValues(pixels);
  std::vector<double> crValues(pixels);
  for (std::size_t index = 0; index < pixels; ++index) {
    const std::uint8_t* pixel = &bgra[4 * index];
    const double alpha = pixel[3];
    const auto [red, green, blue] = converted(pixel[2], pixel[1], pixel[0], alpha, kind);
    // Green takes the remainder so that the weights sum to 1; a grey pixel then has luma equal to
    // its channels and no chroma difference.
    const double luma = redWeight * red + (1 - redWeight - blueWeight) * green + blueWeight * blue;
    tile.alpha[index] = pixel[3];
    // The offset is multiplied by alpha because it belongs to the code being blended. Opaque white
    // in 8-bit limited range gives 16 x 255 + 219 x 255 = 235 x 255 = 59925.
    tile.luma[index] = rounded(scale.lumaOffset * alpha + scale.lumaScale * luma);
    // Blue minus luma peaks at (1 - blueWeight) x alpha, so the divisor brings it to half of alpha
    // at most. Opaque blue in 8-bit limited range gives (128 + 112) x 255, code 240.
    cbValues[index] = scale.chromaOffset * alpha + scale.chromaScale * (blue - luma) / (2 * (1 - blueWeight));
    crValues[index] = scale.chromaOffset * alpha + scale.chromaScale * (red - luma) / (2 * (1 - redWeight));
  }
  if (width < 2 || height < 2) return tile;
  const std::int64_t blockColumns = width / 2;
  const std::int64_t blockRows = height / 2;
  const auto blocks = static_cast<std::size_t>(blockColumns * blockRows);
  tile.chromaAlpha.reserve(blocks);
  tile.cb.reserve(blocks);
  tile.cr.reserve(blocks);
  for (std::int64_t row = 0; row < blockRows; ++row) {
    for (std::int64_t column = 0; column < blockColumns; ++column) {
      // With width 6, row 1 and column 2 start at 2 x 6 + 4 = 16, and the block is 16, 17, 22, 23.
      const auto first = static_cast<std::size_t>(2 * row * width + 2 * column);
      const std::array<std::size_t, 4> block{first, first + 1, first + static_cast<std::size_t>(width),
                                             first + static_cast<std::size_t>(width) + 1};
      std::int32_t alphaSum = 0;
      double cbSum = 0;
      double crSum = 0;
      for (const std::size_t index : block) {
        alphaSum += tile.alpha[index];
        cbSum += cbValues[index];
        crSum += crValues[index];
      }
      // The sums are not divided by 4. Alpha and both chroma planes share that factor, so they
      // stay in proportion, and each chroma sum is rounded only once.
      tile.chromaAlpha.push_back(alphaSum);
      tile.cb.push_back(rounded(cbSum));
      tile.cr.push_back(rounded(crSum));
    }
  }
  return tile;
}

}  // namespace quorvel
