/*
 * Computes sizes, counts and rates as pure functions without shared state. The expected size of a
 * file builds on the picture size and on the frame count or bit rate, and the missing space builds
 * on that expected size. Fractions are worked out in doubles and brought back to integers through
 * planWhole, while large integer products and sums go through helpers that stop at the range's
 * ends.
 */
#include "Export/Plan/ExportPlan.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvel::ExportPlan {
namespace {

constexpr std::int64_t planLargest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t planLargestGIFSide = 65'535;
constexpr std::int64_t planPartPixelBytes = 33'554'432;
constexpr std::int64_t planLargestPart = 50;
// The first pixel count at which three frames of 4 bytes a pixel pass planPartPixelBytes:
// 2,796,203 × 12 = 33,554,436.
constexpr std::int64_t planPixelsOfTwoFramesPart = 2'796'203;
constexpr std::int64_t planContainerBytes = 65'536;
// One more than the 8 × 13 = 104 frames the samples cover, so a shorter GIF gains nothing from
// sampling.
constexpr std::int64_t planWholeEstimateBelow = 105;

// A double made whole by `round` or `trunc`, held within the 64-bit range; NaN gives 0.
std::int64_t planWhole(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exact as a double and the first value past the range.
  constexpr double limit = 9223372036854775808.0;
  // Converting a double outside the range is undefined behaviour, so both ends are tested before
  // the cast. -2^63 itself fits, hence the strict comparison below.
  if (value >= limit) return planLargest;
  if (value < -limit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

std::int64_t planProduct(std::int64_t a, std::int64_t b) {
  std::int64_t product = 0;
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  // Zero never overflows, so the signs alone tell which end was passed.
  return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min() : planLargest;
}

std::int64_t planSum(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // A sum overflows only when both terms have the same sign, so looking at b is enough.
  return b > 0 ? planLargest : std::numeric_limits<std::int64_t>::min();
}

// Rounded down to an even number, at least 2.
std::int64_t planEvenSide(double value) { return std::max<std::int64_t>(planWhole(std::floor(value)) / 2 * 2, 2); }

}  // namespace

ExportPixelSize gifSize(const ExportPixelSize& source, ExportGIFWidth width) {
  // Keeps the division below from meeting zero.
  const std::int64_t sourceWidth = std::max<std::int64_t>(source.width, 1);
  const std::int64_t outputWidth = std::min<std::int64_t>(sourceWidth, pixels(width));
  const double sourceHeight = source.height < 2 ? 1.0 : static_cast<double>(source.height);
  // At an output width of 640, a 1920 × 1080 source gets a height of 360.
  const double height = std::round(sourceHeight * static_cast<double>(outputWidth) / static_cast<double>(sourceWidth));
  return {outputWidth, std::clamp<std::int64_t>(planWhole(height), 1, planLargestGIFSide)};
}

std::int64_t gifFrameCount(double seconds, ExportGIFFrameRate frameRate) {
  if (!std::isfinite(seconds) || seconds <= 0) return 1;
  // 2.5 seconds at 15 frames per second make 37.5, rounded to 38.
  return std::max<std::int64_t>(planWhole(std::round(seconds * framesPerSecond(frameRate))), 1);
}

std::int64_t gifFramesPerPart(const ExportPixelSize& size) {
  const std::int64_t pixelCount = planProduct(size.width, size.height);
  // Also catches products stopped at the range's end, which would overflow when multiplied by 4
  // below. 640 × 360 takes 921,600 bytes a frame and gets 36 frames.
  if (pixelCount >= planPixelsOfTwoFramesPart) return 2;
  return std::min(planPartPixelBytes / std::max<std::int64_t>(4 * pixelCount, 1), planLargestPart);
}

std::optional<std::vector<std::int64_t>> gifEstimateSampleStarts(std::int64_t frameCount) {
  if (frameCount < planWholeEstimateBelow) return std::nullopt;
  std::vector<std::int64_t> starts;
  starts.reserve(static_cast<std::size_t>(gifEstimateSamples));
  for (std::int64_t k = 1; k < 2 * gifEstimateSamples; k += 2) {
    // k/16 of the way through, taken as (k × n) / 16 without forming a product past the range.
    const std::int64_t centre = frameCount / 16 * k + frameCount % 16 * k / 16;
    // True only for k = 1 with 105 to 111 frames, where the centre is frame 6.
    const bool nearStart = planProduct(k, frameCount) < 112;
    // A run is its centre with six frames on either side; the minimum keeps the last run inside
    // the GIF. 105 frames give the starts 0, 13, 26, 39, 53, 66, 79 and 92, the last run ending on
    // frame 104, the final one.
    starts.push_back(nearStart ? 0 : std::min(frameCount - gifEstimateSampleFrames, centre - 6));
  }
  return starts;
}

std::int64_t expectedBytes(const ExportKind& kind, const ExportPixelSize& source, double framesPerSecond,
                           double seconds) {
  // An unusable duration counts as 0: a movie is then expected to take just the container bytes, a
  // GIF still one frame.
  const double kept = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  if (const ExportGIFOptions* gif = kind.gif()) {
    const ExportPixelSize size = gifSize(source, gif->width);
    const std::int64_t frames = gifFrameCount(kept, gif->frameRate);
    // Reckons one byte per pixel and frame: 640 × 360 with 38 frames gives 8,755,200 + 65,536 =
    // 8,820,736.
    return planSum(planProduct(planProduct(size.width, size.height), frames), planContainerBytes);
  }
  // A kind without GIF options must hold movie options, as the pointer is not checked.
  const ExportMovieOptions& movie = *kind.movie();
  const std::int64_t rate = videoBitRate(movie.codec, movieSize(source, movie.size), framesPerSecond);
  const double bytesPerSecond = static_cast<double>(rate + audioBitRate) / 8;
  // Adds a tenth to the average rates of picture and sound.
  return planSum(planWhole(std::trunc(kept * bytesPerSecond * 1.1)), planContainerBytes);
}

std::optional<std::int64_t> missingBytes(std::int64_t expected, std::optional<std::int64_t> available) {
  if (!available) return std::nullopt;
  const std::int64_t needed = planSum(expected, reservedBytes);
  if (*available >= needed) return std::nullopt;
  // The lowest 64-bit value has no positive counterpart, so it is raised by one before negation.
  // With 100,000,000 expected and 450,000,000 available, 150,000,000 are missing.
  return planSum(needed, -std::max<std::int64_t>(*available, std::numeric_limits<std::int64_t>::min() + 1));
}

ExportPixelSize movieSize(const ExportPixelSize& source, ExportPictureSize size) {
  const double width = source.width < 3 ? 2.0 : static_cast<double>(source.width);
  const double height = source.height < 3 ? 2.0 : static_cast<double>(source.height);
  double scale = 1;
  if (size == ExportPictureSize::upTo1080p) {
    // Measuring the longer and the shorter side treats upright pictures alike, and the 1.0
    // prevents enlarging. 3440 × 1440 is scaled by 1920/3440, and its height of 803.7 becomes 802.
    scale = std::min({1.0, 1920 / std::max(width, height), 1080 / std::min(width, height)});
  }
  return {planEvenSide(width * scale), planEvenSide(scale * height)};
}

std::int64_t videoBitRate(ExportVideoCodec codec, const ExportPixelSize& size, double framesPerSecond) {
  const double width = static_cast<double>(std::max<std::int64_t>(size.width, 2));
  const double height = static_cast<double>(std::max<std::int64_t>(size.height, 2));
  const double boost = framesPerSecond > 45 ? 1.6 : 1.0;
  const double perPixel = codec == ExportVideoCodec::hevc ? 0.07 : 0.12;
  // The base is always 30 frames per second; faster sources get the flat boost instead of a
  // proportional rise. HEVC at 1920 × 1080 and 60 frames gives about 6,967,000, while 640 × 360 at
  // 30 would give 483,840 and is raised to 1,000,000.
  return planWhole(std::clamp(boost * perPixel * (width * height * 30), 1'000'000.0, 60'000'000.0));
}

}  // namespace quorvel::ExportPlan
