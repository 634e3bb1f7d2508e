#pragma once
// Picture files made by the tests from pixels, in the formats the picture loader reads.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Understanding/Pictures/PixelImage.h"

namespace quorvel::testing {

// How a JPEG file lays out its compressed picture: in one scan of all components, in scans that
// refine the whole picture step by step, or in one scan per component.
enum class JpegScans { baseline, progressive, componentByComponent };

// The file's bytes. PNG keeps the fourth byte of each pixel as transparency; JPEG and HEIC drop it.
std::string pngBytes(const PixelImage& image);
std::string jpegBytes(const PixelImage& image);
std::string jpegBytesInScans(const PixelImage& image, JpegScans scans);
std::string heicBytes(const PixelImage& image);
// A HEIC file that keeps the fourth byte of each pixel as its alpha picture.
std::string heicBytesWithAlpha(const PixelImage& image);
// A HEIF file of the picture coded in AV1.
std::string avifBytes(const PixelImage& image);
// A HEIC file of the picture coded at 10 bits in 4:4:4.
std::string heicBytesDeep(const PixelImage& image);

// A PNG or JPEG file's bytes with its header changed to claim `width` × `height` pixels; the
// compressed data stays as it was.
std::string claimingSize(std::string bytes, std::uint32_t width, std::uint32_t height);

// A HEIC file whose picture is a grid of `rows` × `columns` tiles, every one the picture of `tile` (a
// HEIC file of one coded picture), on a canvas of `canvasWidth` × `canvasHeight`; its size property
// claims `width` × `height`.
std::string heicGrid(const std::string& tile, int rows, int columns, std::uint32_t canvasWidth,
                     std::uint32_t canvasHeight, std::uint32_t width, std::uint32_t height);

// A clean aperture: the `width` × `height` pixels whose centre lies `horizontalOffset` and
// `verticalOffset` pixels right of and below the picture's.
struct Crop {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::int32_t horizontalOffset = 0;
  std::int32_t verticalOffset = 0;
};

// An item of a HEIC file made by heicItems.
struct HeicItem {
  // "hvc1" for the coded picture of the tile file, "grid", "iden"...
  std::string type;
  // What its size property claims.
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // A derived item's data, such as gridData gives; none for a coded picture.
  std::string data = {};
  // The IDs of the items it is made from; the first item's ID is 1.
  std::vector<int> sources = {};
  // Turned a quarter.
  bool rotated = false;
  // A coded picture's own configurations and data, as codedAs gives them; the tile's where empty.
  std::string coded = {};
  // The ID of the picture this one is the alpha picture of; 0 for none.
  int alphaOf = 0;
  // Mirrored about its vertical axis, left and right swapped.
  bool mirrored = false;
  std::optional<Crop> crop = {};
  // The auxiliary type of the picture named by `alphaOf`: another type, such as a depth map's, makes it
  // an auxiliary picture that is not alpha.
  std::string auxiliaryType = "urn:mpeg:hevc:2015:auxid:1";
};

// A HEIC file of `items`, the last one the primary picture and the others hidden. Every coded picture
// is the picture of `tile`, each an item of its own over the same data.
std::string heicItems(const std::string& tile, const std::vector<HeicItem>& items);

// `count` coded pictures, each claiming `width` × `height`.
std::vector<HeicItem> heicTiles(int count, std::uint32_t width, std::uint32_t height);

// How codedAs changes a tile's coding.
struct Recoding {
  // The picture size its sequence parameter set gives; the decoder makes its frame at that size, the
  // picture stays the tile's.
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // The changed set as a further unit leading the data instead of in the configuration.
  bool inData = false;
  // chroma_format_idc and bit depth written into the set, while the configuration's own header then
  // claims 8-bit monochrome; none keeps the tile's.
  std::optional<std::pair<int, int>> sampling = {};
  // How many times the configuration holds the set.
  int copies = 1;
  // Units of no bytes leading the data, each its length field alone.
  std::size_t emptyUnits = 0;
};

// The coding configuration and data of `tile` (an HEVC HEIC file) as heicItems takes them.
std::string codedAs(const std::string& tile, const Recoding& recoding);

// The coding configuration and data of `tile` (an AV1 HEIF file) with a further sequence header leading
// the data, one that allows frames of `width` × `height`.
std::string av1CodedAs(const std::string& tile, std::uint32_t width, std::uint32_t height);

// The configuration boxes of coded data as codedAs gives it, without the data.
std::string configurationOf(const std::string& coded);

// A grid's data: `rows` × `columns` tiles on a canvas of `width` × `height`.
std::string gridData(int rows, int columns, std::uint32_t width, std::uint32_t height);

}  // namespace quorvel::testing
