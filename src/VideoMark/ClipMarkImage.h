#pragma once
// The corner mark of one picture size: a small premultiplied BGRA tile (blue, green, red, alpha; rows of
// box-width pixels without padding) drawn once, then blended in place into any number of pictures of
// exactly that size. YCbCr pictures get the tile converted once per kind; the conversions are cached
// under a lock, so blends of one image may run on several threads at once.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "QuorvelCore/Expected.h"
#include "VideoAnalysis/PixelBufferView.h"
#include "VideoMark/ClipMarkError.h"
#include "VideoMark/ClipMarkLayout.h"
#include "VideoMark/YCbCrKind.h"
#include "VideoMark/YCbCrTile.h"

namespace quorvel {

class ClipMarkImage {
 public:
  // How the text was fitted, in pixels.
  struct TextFit {
    double fontSize = 0;
    double width = 0;
    double available = 0;
    bool operator==(const TextFit&) const = default;
  };

  static constexpr std::array<std::uint32_t, 5> supportedPixelFormats = {
      PixelFormat::bgra, PixelFormat::videoRange420, PixelFormat::fullRange420, PixelFormat::videoRange420TenBit,
      PixelFormat::fullRange420TenBit};
  static bool supports(std::uint32_t pixelFormat);

  ClipMarkImage(ClipMarkImage&&) noexcept;
  ClipMarkImage& operator=(ClipMarkImage&&) noexcept;
  ~ClipMarkImage();

  // Draws the mark with the system font; needs a QGuiApplication. Logs when the text had to shrink.
  static Expected<ClipMarkImage, ClipMarkError> drawn(std::int64_t width, std::int64_t height);
  // The same for a given layout, as the pre-rendered tiles are made.
  static Expected<ClipMarkImage, ClipMarkError> drawnFor(const ClipMarkLayout& layout);
  // Uses `tile` as it is; it must hold exactly the layout's non-empty box.
  static Expected<ClipMarkImage, ClipMarkError> withTile(const ClipMarkLayout& layout, std::vector<std::uint8_t> tile);
  // From the pre-rendered tile of the layout's mark height, without any text layout.
  static Expected<ClipMarkImage, ClipMarkError> fromTable(const ClipMarkLayout& layout);

  const ClipMarkLayout& layout() const { return layout_; }
  const std::vector<std::uint8_t>& tile() const { return tile_; }
  // Absent for a glyph-only mark and for an image made from a given tile.
  const std::optional<TextFit>& textFit() const { return textFit_; }

  // In place; the picture is left untouched when a check fails.
  Expected<void, ClipMarkError> blend(const PixelBufferView& picture) const;
  Expected<void, ClipMarkError> blendIntoBGRA(std::span<std::uint8_t> bytes, std::int64_t width, std::int64_t height,
                                              std::int64_t bytesPerRow) const;
  // The tile converted for `kind`, converted at most once per kind; the reference lives as long as the image.
  const YCbCrTile& encoded(const YCbCrKind& kind) const;

 private:
  struct ConvertedTiles;

  ClipMarkImage(const ClipMarkLayout& layout, std::vector<std::uint8_t> tile, std::optional<TextFit> textFit);
  std::optional<ClipMarkError> sizeMismatch(std::int64_t width, std::int64_t height) const;
  void blendBGRARows(std::uint8_t* origin, std::int64_t bytesPerRow) const;
  Expected<void, ClipMarkError> blendBiPlanar(const PixelBufferView& picture) const;

  ClipMarkLayout layout_;
  std::vector<std::uint8_t> tile_;
  // Per tile byte, what the BGRA blend keeps of the picture (255 - alpha) and what it adds (the tile's
  // byte, or 0 under a clear pixel), so that the per-frame pass has no branches.
  std::vector<std::uint8_t> keptShare_;
  std::vector<std::uint8_t> addedBytes_;
  std::optional<TextFit> textFit_;
  std::unique_ptr<ConvertedTiles> convertedTiles_;
};

}  // namespace quorvel
