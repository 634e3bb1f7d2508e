/*
 * Plays a GIF the way a viewer does, so that tests can compare what is shown with what was
 * encoded. giflib reads the whole file into memory, then each image is drawn over one running
 * canvas, and a copy of the canvas is kept after each image. The loop setting is read last, before
 * the file is closed.
 */
#include "GIFPlayback.h"

#include <gif_lib.h>

#include <cstring>

namespace quorvel::testing {

std::optional<GIFPlayback> gifPlayback(const std::filesystem::path& file) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
  if (gif == nullptr) return std::nullopt;
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &error);
    return std::nullopt;
  }
  GIFPlayback playback{gif->SWidth, gif->SHeight, false, {}, {}};
  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(4 * gif->SWidth * gif->SHeight), 0);
  for (int index = 0; index < gif->ImageCount; ++index) {
    const SavedImage& image = gif->SavedImages[index];
    GraphicsControlBlock control{};
    // giflib first fills the block with defaults: an image without a control extension gets delay
    // 0 and transparent index -1, which no raster value equals.
    DGifSavedExtensionToGCB(gif, index, &control);
    playback.delays.push_back(control.DelayTime);
    const ColorMapObject* map = image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& at = image.ImageDesc;
    for (int y = 0; y < at.Height; ++y) {
      for (int x = 0; x < at.Width; ++x) {
        const int colour = image.RasterBits[y * at.Width + x];
        // A transparent pixel keeps what earlier images left on the canvas.
        if (colour == control.TransparentColor) continue;
        std::uint8_t* pixel = canvas.data() + 4 * ((at.Top + y) * gif->SWidth + at.Left + x);
        pixel[0] = map->Colors[colour].Blue;
        pixel[1] = map->Colors[colour].Green;
        pixel[2] = map->Colors[colour].Red;
      }
    }
    playback.pictures.push_back(PixelImage{gif->SWidth, gif->SHeight, 4 * gif->SWidth, PixelBytes(canvas)});
  }
  // giflib keeps the blocks before an image with that image.
  const SavedImage empty{};
  const SavedImage& opening = gif->ImageCount > 0 ? gif->SavedImages[0] : empty;
  for (int index = 0; index < opening.ExtensionBlockCount; ++index) {
    const ExtensionBlock& block = opening.ExtensionBlocks[index];
    if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
        std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && index + 1 < opening.ExtensionBlockCount) {
      const ExtensionBlock& loop = opening.ExtensionBlocks[index + 1];
      // The second and third bytes hold the loop count, low byte first; a count of zero means
      // without end.
      playback.loopsForEver = loop.ByteCount == 3 && loop.Bytes[1] == 0 && loop.Bytes[2] == 0;
    }
  }
  DGifCloseFile(gif, &error);
  return playback;
}

}  // namespace quorvel::testing
