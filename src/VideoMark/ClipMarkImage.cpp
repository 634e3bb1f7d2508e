/*
 * Holds the corner mark's premultiplied tile and blends it into pictures of the one size it was
 * laid out for. The factories check the tile against its box; the constructor derives per-byte
 * tables that make BGRA blending a multiplication and an addition. Bi-planar pictures use a luma
 * and chroma version of the tile, converted on first use for each kind and kept. Size, format and
 * memory of a picture are checked before a byte of it is written.
 */
#include "VideoMark/ClipMarkImage.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "VideoMark/ClipMarkTiles.h"

namespace quorvel {
namespace {

std::string noRoomDetail(const ClipMarkLayout& layout) {
  return "a " + std::to_string(layout.width) + " × " + std::to_string(layout.height) + " picture has no room for it";
}

// One luma or chroma sample of 8 bits, or of 10 bits in the upper bits of a little-endian word.
struct SampleAccess {
  bool tenBit;
  // The ten bits sit at the top of the word, so bytes 0x40 and 0x80 form 0x8040, which shifted by
  // 6 is 513. put() reverses this and leaves the low six bits zero.
  std::int32_t get(const std::uint8_t* at) const {
    return tenBit ? static_cast<std::int32_t>((at[0] | at[1] << 8) >> 6) : static_cast<std::int32_t>(*at);
  }
  // Does not clamp: the value must already lie within 0 to 1023, or 0 to 255 for 8 bits, as the
  // blending ensures.
  void put(std::uint8_t* at, std::int32_t value) const {
    if (tenBit) {
      const auto word = static_cast<std::uint16_t>(value << 6);
      at[0] = static_cast<std::uint8_t>(word & 0xFF);
      at[1] = static_cast<std::uint8_t>(word >> 8);
    } else {
      *at = static_cast<std::uint8_t>(value);
    }
  }
};

}  // namespace

// Kept behind a pointer because a mutex cannot be moved, while the image can; it also lets a const
// blend fill the cache.
struct ClipMarkImage::ConvertedTiles {
  std::mutex lock;
  std::unordered_map<YCbCrKind, YCbCrTile> tiles;
};

ClipMarkImage::ClipMarkImage(const ClipMarkLayout& layout, std::vector<std::uint8_t> tile,
                             std::optional<TextFit> textFit)
    : layout_(layout),
      tile_(std::move(tile)),
      keptShare_(tile_.size()),
      addedBytes_(tile_.size()),
      textFit_(textFit),
      convertedTiles_(std::make_unique<ConvertedTiles>()) {
  // Spreads each pixel's alpha over its four bytes, so the blending loop treats colour and alpha
  // bytes alike. A clear pixel adds 0 whatever colour it was stored with.
  for (std::size_t pixel = 0; pixel + 3 < tile_.size(); pixel += 4) {
    const std::uint8_t alpha = tile_[pixel + 3];
    for (std::size_t channel = 0; channel < 4; ++channel) {
      keptShare_[pixel + channel] = static_cast<std::uint8_t>(255 - alpha);
      addedBytes_[pixel + channel] = alpha == 0 ? 0 : tile_[pixel + channel];
    }
  }
}

// Defined here, where ConvertedTiles is complete, as its unique_ptr needs. A moved-from image has
// no cache left and may only be assigned to or destroyed.
ClipMarkImage::ClipMarkImage(ClipMarkImage&&) noexcept = default;
ClipMarkImage& ClipMarkImage::operator=(ClipMarkImage&&) noexcept = default;
ClipMarkImage::~ClipMarkImage() = default;

bool ClipMarkImage::supports(std::uint32_t pixelFormat) {
  return std::find(supportedPixelFormats.begin(), supportedPixelFormats.end(), pixelFormat) !=
         supportedPixelFormats.end();
}

Expected<ClipMarkImage, ClipMarkError> ClipMarkImage::drawn(std::int64_t width, std::int64_t height) {
  return drawnFor(ClipMarkLayout(width, height));
}

Expected<ClipMarkImage, ClipMarkError> ClipMarkImage::withTile(const ClipMarkLayout& layout,
                                                               std::vector<std::uint8_t> tile) {
  // The blending loops index the tile by the box without further checks, so the byte count must
  // match exactly: a box of 100 by 20 needs 8000 bytes.
  if (layout.box.isEmpty() || static_cast<std::int64_t>(tile.size()) != 4 * layout.box.width * layout.box.height) {
    return unexpected(ClipMarkError{"the tile does not match its box"});
  }
  return ClipMarkImage(layout, std::move(tile), std::nullopt);
}

// Takes a pre-rendered tile, so unlike drawnFor() it works without a Qt application. Going through
// withTile() it has its size checked and carries no text fit.
Expected<ClipMarkImage, ClipMarkError> ClipMarkImage::fromTable(const ClipMarkLayout& layout) {
  if (layout.box.isEmpty()) return unexpected(ClipMarkError{noRoomDetail(layout)});
  std::optional<std::vector<std::uint8_t>> tile = ClipMarkTiles::tile(layout);
  if (!tile) {
    return unexpected(ClipMarkError{"no pre-rendered tile for a mark " + std::to_string(layout.h) + " pixels high"});
  }
  return withTile(layout, std::move(*tile));
}

// Empty means the size is right. The box is placed within the layout's picture, so in one of
// another size it would land elsewhere or outside.
std::optional<ClipMarkError> ClipMarkImage::sizeMismatch(std::int64_t width, std::int64_t height) const {
  if (width == layout_.width && height == layout_.height) return std::nullopt;
  return ClipMarkError{"a " + std::to_string(width) + " × " + std::to_string(height) +
                       " picture for a mark laid out for " + std::to_string(layout_.width) + " × " +
                       std::to_string(layout_.height)};
}

Expected<void, ClipMarkError> ClipMarkImage::blend(const PixelBufferView& picture) const {
  if (auto mismatch = sizeMismatch(picture.width, picture.height)) return unexpected(std::move(*mismatch));
  if (!supports(picture.pixelFormat)) {
    return unexpected(
        ClipMarkError{"the pixel format " + PixelFormat::text(picture.pixelFormat) + " is not one it blends into"});
  }
  if (picture.pixelFormat != PixelFormat::bgra) return blendBiPlanar(picture);
  const PixelPlane& plane = picture.planes[0];
  if (picture.planeCount < 1 || plane.data == nullptr) return unexpected(ClipMarkError{"the picture has no memory"});
  // Checked before any write, since blendBGRARows() steps through the memory by bytesPerRow
  // without bounds of its own.
  if (!PixelPlane::rowsFit(picture.width, picture.height, plane.bytesPerRow, plane.size, 4)) {
    return unexpected(ClipMarkError{"the picture's rows are too short"});
  }
  blendBGRARows(plane.data, plane.bytesPerRow);
  return {};
}

Expected<void, ClipMarkError> ClipMarkImage::blendIntoBGRA(std::span<std::uint8_t> bytes, std::int64_t width,
                                                           std::int64_t height, std::int64_t bytesPerRow) const {
  if (auto mismatch = sizeMismatch(width, height)) return unexpected(std::move(*mismatch));
  if (bytes.data() == nullptr ||
      !PixelPlane::rowsFit(width, height, bytesPerRow, static_cast<std::int64_t>(bytes.size()), 4)) {
    return unexpected(ClipMarkError{"the picture's rows are too short"});
  }
  blendBGRARows(bytes.data(), bytesPerRow);
  return {};
}

void ClipMarkImage::blendBGRARows(std::uint8_t* origin, std::int64_t bytesPerRow) const {
  // Under a clear pixel the picture keeps all of itself and gains nothing, so its bytes stay as they
  // were: (d * 255 + 127) / 255 is d.
  const PixelRect& box = layout_.box;
  const auto rowBytes = static_cast<std::size_t>(4 * box.width);
  for (std::int64_t row = 0; row < box.height; ++row) {
    std::uint8_t* target = origin + (box.y + row) * bytesPerRow + 4 * box.x;
    const std::uint8_t* kept = keptShare_.data() + static_cast<std::size_t>(row) * rowBytes;
    const std::uint8_t* added = addedBytes_.data() + static_cast<std::size_t>(row) * rowBytes;
    for (std::size_t index = 0; index < rowBytes; ++index) {
      // With alpha 115 the kept share is 140: a byte of 200 gives (28000 + 127) / 255 = 110, and
      // an added 12 makes it 122. The 127 rounds to nearest. The sum is at most 510, so it fits 16
      // bits before it is capped.
      const auto mixed = static_cast<std::uint16_t>((target[index] * kept[index] + 127) / 255 + added[index]);
      target[index] = static_cast<std::uint8_t>(std::min<std::uint16_t>(mixed, 255));
    }
  }
}

Expected<void, ClipMarkError> ClipMarkImage::blendBiPlanar(const PixelBufferView& picture) const {
  const PixelPlane& lumaPlane = picture.planes[0];
  const PixelPlane& chromaPlane = picture.planes[1];
  if (picture.planeCount != 2 || lumaPlane.data == nullptr || chromaPlane.data == nullptr) {
    return unexpected(ClipMarkError{"the picture's planes are missing"});
  }
  // Dereferenced unchecked, so the picture's format must be one that has a kind. blend() comes
  // here only with supported formats other than BGRA.
  const YCbCrKind kind = *YCbCrKind::of(picture);
  const std::int64_t sampleBytes = kind.tenBit ? 2 : 1;
  if (!PixelPlane::rowsFit(picture.width, picture.height, lumaPlane.bytesPerRow, lumaPlane.size, sampleBytes) ||
      !PixelPlane::rowsFit((picture.width + 1) / 2, (picture.height + 1) / 2, chromaPlane.bytesPerRow, chromaPlane.size,
                           2 * sampleBytes)) {
    return unexpected(ClipMarkError{"the picture's rows are too short"});
  }
  const YCbCrTile& tile = encoded(kind);
  const SampleAccess samples{kind.tenBit};
  const std::int32_t largest = kind.tenBit ? 1023 : 255;
  const PixelRect& box = layout_.box;

  for (std::int64_t row = 0; row < box.height; ++row) {
    std::uint8_t* target = lumaPlane.data + (box.y + row) * lumaPlane.bytesPerRow + box.x * sampleBytes;
    const std::size_t first = static_cast<std::size_t>(row * box.width);
    for (std::int64_t column = 0; column < box.width; ++column, target += sampleBytes) {
      const std::size_t index = first + static_cast<std::size_t>(column);
      const std::int32_t alpha = tile.alpha[index];
      if (alpha <= 0) continue;
      // The tile's luma is already multiplied by alpha, so one division by 255 serves both terms.
      // A sample of 180 under alpha 115 and a tile luma of 3450 gives 28777 / 255 = 112.
      const std::int32_t mixed = samples.get(target) * (255 - alpha) + tile.luma[index] + 127;
      // Sums below 255, negative ones included, become 0, and the result is capped so that put()
      // gets a value in range.
      samples.put(target, mixed < 255 ? 0 : std::min(mixed / 255, largest));
    }
  }
  if (box.height == 1) return {};
  const std::int64_t pairColumns = box.width / 2;
  for (std::int64_t row = 0; row < box.height / 2; ++row) {
    // The box's corner is halved for the chroma plane, then doubled again because two samples lie
    // side by side.
    std::uint8_t* target =
        chromaPlane.data + (box.y / 2 + row) * chromaPlane.bytesPerRow + (box.x / 2) * 2 * sampleBytes;
    for (std::int64_t column = 0; column < pairColumns; ++column, target += 2 * sampleBytes) {
      const auto index = static_cast<std::size_t>(row * pairColumns + column);
      const std::int32_t weight = tile.chromaAlpha[index];
      if (weight <= 0) continue;
      // Weights count out of 1020, four times the 255 of a single alpha, and 510 is half of that
      // for rounding. With weight 460, a neutral 128 over a tile cb of 58880 gives 131070 / 1020 =
      // 128 and stays neutral.
      const std::int32_t keep = 1020 - weight;
      const std::int32_t cb = samples.get(target) * keep + tile.cb[index] + 510;
      const std::int32_t cr = samples.get(target + sampleBytes) * keep + tile.cr[index] + 510;
      samples.put(target, cb < 1020 ? 0 : std::min(cb / 1020, largest));
      samples.put(target + sampleBytes, cr < 1020 ? 0 : std::min(cr / 1020, largest));
    }
  }
  return {};
}

// The reference stays valid after the lock is released: an unordered_map does not move its
// elements when it grows, and entries are not erased here. It lasts as long as the image's cache.
const YCbCrTile& ClipMarkImage::encoded(const YCbCrKind& kind) const {
  // Held across the conversion, so that two blends meeting a new kind convert it once.
  const std::lock_guard guard(convertedTiles_->lock);
  auto found = convertedTiles_->tiles.find(kind);
  if (found == convertedTiles_->tiles.end()) {
    found = convertedTiles_->tiles.emplace(kind, YCbCrTile::encoded(tile_, layout_.box.width, layout_.box.height, kind))
                .first;
  }
  return found->second;
}

}  // namespace quorvel
