/*
 * Encodes a run of equally sized pictures as one GIF in memory. The first picture is written
 * whole; for each later one, GIFPartEncoder::change finds the rectangle that differs from what is
 * on screen, the quantiser turns it into a colour table and indices, and partPutPicture writes it
 * through giflib. `shown_` carries the screen's colours from picture to picture, so the pictures
 * must be handled in display order. The result views the encoder's own buffer and holds until the
 * next encode.
 */
#include "Export/Engine/GIF/GIFPartEncoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "Export/Engine/GIF/GIFQuantiser.h"

namespace quorvel {
namespace {

constexpr std::uint32_t partColourMask = 0x00FFFFFF;

// giflib's output callback: appends to the vector given to EGifOpen. Returning the full length
// tells giflib that the write succeeded.
int partWrite(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* out = static_cast<GIFBytes*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + length);
  return length;
}

// Closes the GIF on the early returns of encode, where the result is already given up and the
// error no longer matters.
struct PartGifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    EGifCloseFile(gif, &error);
  }
};

// On a little-endian machine the bytes 10 20 30 FF (hex) load as 0xFF302010 and give 0x302010, so
// pictures that differ only in alpha count as equal. memcpy avoids an unaligned read.
std::uint32_t partPixel(const std::uint8_t* at) {
  std::uint32_t value = 0;
  std::memcpy(&value, at, 4);
  return value & partColourMask;
}

bool partPutPicture(GifFileType* gif, const GIFRect& rect, const GIFQuantised& quantised,
                    std::int64_t delayCentiseconds) {
  GraphicsControlBlock control{};
  // The picture must stay on screen, because the next one draws only its changed rectangle over
  // it.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = static_cast<int>(std::clamp<std::int64_t>(delayCentiseconds, 0, 65535));
  control.TransparentColor = quantised.transparent >= 0 ? quantised.transparent : NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const auto length = EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_OK) return false;

  const int entries = static_cast<int>(quantised.table.size() / 3);
  // Null when giflib cannot make the map, for instance when the entry count is not a power of two.
  std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> map(
      GifMakeMapObject(entries, reinterpret_cast<const GifColorType*>(quantised.table.data())), &GifFreeMapObject);
  if (!map) return false;
  if (EGifPutImageDesc(gif, static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.width),
                       static_cast<int>(rect.height), false, map.get()) != GIF_OK) {
    return false;
  }
  // EGifPutLine wants a writable row, so each one is copied and the quantised indices stay as they
  // are.
  std::vector<GifPixelType> row(static_cast<std::size_t>(rect.width));
  for (std::int64_t y = 0; y < rect.height; ++y) {
    const auto* indices = quantised.indices.data() + y * rect.width;
    std::copy(indices, indices + rect.width, row.begin());
    if (EGifPutLine(gif, row.data(), static_cast<int>(rect.width)) != GIF_OK) return false;
  }
  return true;
}

}  // namespace

// A first pass finds the bounds of the change, a second fills `flags_` row by row and brings
// `shown_` up to date. Changes at (3,2) and (7,5) give left 3, top 2, width 5, height 4 and 20
// flags. With `whole` every pixel counts as changed and `shown_` is not compared.
GIFRect GIFPartEncoder::change(const PixelImage& picture, bool whole) {
  const std::uint8_t* bytes = picture.bgra.bytes().data();
  const std::int64_t width = picture.width, height = picture.height;
  std::int64_t left = width, top = height, right = -1, bottom = -1;
  for (std::int64_t y = 0; y < height; ++y) {
    const std::uint8_t* row = bytes + y * picture.bytesPerRow;
    const std::uint32_t* shown = shown_.data() + y * width;
    for (std::int64_t x = 0; x < width; ++x) {
      if (whole || partPixel(row + 4 * x) != shown[x]) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  // Nothing changed, yet the picture still needs an image to carry its delay, so one pixel flagged
  // as unchanged stands for it.
  if (right < 0) {
    flags_.assign(1, 0);
    return {0, 0, 1, 1};
  }
  const GIFRect rect{left, top, right - left + 1, bottom - top + 1};
  flags_.resize(static_cast<std::size_t>(rect.width * rect.height));
  std::size_t flag = 0;
  for (std::int64_t y = rect.top; y < rect.top + rect.height; ++y) {
    const std::uint8_t* row = bytes + y * picture.bytesPerRow;
    std::uint32_t* shown = shown_.data() + y * width;
    for (std::int64_t x = rect.left; x < rect.left + rect.width; ++x, ++flag) {
      const std::uint32_t colour = partPixel(row + 4 * x);
      flags_[flag] = whole || colour != shown[x] ? 1 : 0;
      // Updating inside the rectangle is enough, since no pixel outside it differs. The source
      // colour is kept, not the quantised one, so rounding to the table does not count as a change
      // in the next picture.
      shown[x] = colour;
    }
  }
  if (whole) flags_.clear();
  return rect;
}

std::optional<std::span<const std::uint8_t>> GIFPartEncoder::encode(std::span<const PixelImage> pictures,
                                                                    std::int64_t delayCentiseconds) {
  if (pictures.empty()) return std::nullopt;
  const std::int64_t width = pictures.front().width;
  const std::int64_t height = pictures.front().height;
  // GIF holds its sides in 16 bits. The checks come before any output, and equal sizes let
  // `shown_` be indexed the same way for all pictures.
  if (width < 1 || height < 1 || width > 65535 || height > 65535) return std::nullopt;
  for (const PixelImage& picture : pictures) {
    if (picture.width != width || picture.height != height || !picture.isValid()) return std::nullopt;
  }

  bytes_.clear();
  int error = 0;
  std::unique_ptr<GifFileType, PartGifCloser> gif(EGifOpen(&bytes_, partWrite, &error));
  if (!gif) return std::nullopt;
  if (EGifPutScreenDesc(gif.get(), static_cast<int>(width), static_cast<int>(height), 8, 0, nullptr) != GIF_OK) {
    return std::nullopt;
  }
  // The first picture is written whole and sets every pixel shown, so what is left from an earlier part
  // never shows.
  shown_.resize(static_cast<std::size_t>(width * height));
  bool first = true;
  for (const PixelImage& picture : pictures) {
    const GIFRect rect = change(picture, first);
    quantiser_.quantise(picture.bgra.bytes(), picture.bytesPerRow, rect, flags_, quantised_);
    if (!partPutPicture(gif.get(), rect, quantised_, delayCentiseconds)) return std::nullopt;
    first = false;
  }
  // Closed by hand because closing writes the trailer, and a failure there must be reported.
  // Releasing first keeps the guard from closing it a second time.
  GifFileType* closing = gif.release();
  if (EGifCloseFile(closing, &error) != GIF_OK) return std::nullopt;
  return std::span<const std::uint8_t>(bytes_);
}

}  // namespace quorvel
