#include <libheif/heif.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "PictureFiles/HeicInProcess.h"
#include "PictureFiles/HeifPrimaryItem.h"
#include "PictureFiles/OpaquePixels.h"
#include "PictureFiles/PictureLimits.h"

namespace quorvel::HeicInProcess {
namespace {

using PictureDecoders::TransparentPixels;

struct ContextRelease {
  void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleRelease {
  void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageRelease {
  void operator()(heif_image* image) const { heif_image_release(image); }
};

// Bytes of a pixel, in halves, in the planes libheif holds: a coded picture's as its decoder gives them
// (one full plane, or one beside two a quarter, half or whole its size), and the 4:4:4 RGB planes every
// picture is turned into before a grid, an overlay or the caller takes it, with the alpha plane among
// them where there is one. The alpha picture is decoded after the colour one, in no more planes. A
// picture not in HEVC counts as coded in full 16-bit planes: the boxes do not tell.
struct PlaneHalves {
  std::int64_t coded = 0;
  std::int64_t rgb = 0;
};

PlaneHalves planeHalves(const std::optional<HeifPrimaryItem::Sampling>& sampling, bool hasAlpha) {
  const HeifPrimaryItem::Sampling counted = sampling.value_or(HeifPrimaryItem::Sampling{});
  constexpr std::int64_t halvesByChromaFormat[] = {2, 3, 4, 6};
  const std::int64_t sampleBytes = counted.bitDepth > 8 ? 2 : 1;
  return {halvesByChromaFormat[counted.chromaFormat] * sampleBytes, (hasAlpha ? 8 : 6) * sampleBytes};
}

std::int64_t pixelsOf(const HeifPrimaryItem::Canvas& size) { return size.width * size.height; }

struct Cost {
  HeifPrimaryItem::Canvas size;
  // Bytes held at once while the picture is made, the picture made included.
  std::int64_t peak = 0;
};

// What libheif holds while it makes a picture, one picture at a time: a coded picture in the decoder's
// frame with as much again of its working state, libheif's copy and the RGB planes; a grid or an overlay
// its canvas beside the making of one tile or layer, whose result an overlay converts once more; an
// identity what its source takes. A rotation or a crop makes the picture again beside itself, and an
// auxiliary picture (the alpha) is made while the picture it belongs to is held. Each picture is counted
// once however often it is named; nothing for a picture beyond PictureLimits, whose sides the counts
// below would overflow.
class CostCounter {
 public:
  CostCounter(const HeifPrimaryItem::PictureGraph& graph, const PlaneHalves& halves) : graph_(graph), halves_(halves) {}

  std::optional<Cost> of(HeifPrimaryItem::ItemID id) {
    if (const auto known = costs_.find(id); known != costs_.end()) return known->second;
    const std::optional<Cost> cost = counted(graph_.pictures.at(id));
    costs_.emplace(id, cost);
    return cost;
  }

 private:
  std::optional<Cost> counted(const HeifPrimaryItem::Picture& picture) {
    using HeifPrimaryItem::Kind;
    if (picture.kind != Kind::identity && !PictureLimits::allows(picture.size.width, picture.size.height)) {
      return std::nullopt;
    }
    Cost cost{picture.size, 0};
    std::int64_t largestSource = 0;
    for (const HeifPrimaryItem::ItemID source : picture.sources) {
      const std::optional<Cost> sourceCost = of(source);
      if (!sourceCost) return std::nullopt;
      const std::int64_t sourcePixels = pixelsOf(sourceCost->size);
      if (picture.kind == Kind::identity && sourcePixels > pixelsOf(cost.size)) cost.size = sourceCost->size;
      const std::int64_t converted = picture.kind == Kind::overlay ? halves_.rgb * sourcePixels / 2 : 0;
      largestSource = std::max(largestSource, sourceCost->peak + converted);
    }
    if (!PictureLimits::allows(cost.size.width, cost.size.height)) return std::nullopt;
    const std::int64_t pixels = pixelsOf(cost.size);
    switch (picture.kind) {
      case Kind::coded:
        cost.peak = (3 * halves_.coded + halves_.rgb) * pixels / 2;
        break;
      case Kind::grid:
      case Kind::overlay:
        cost.peak = halves_.rgb * pixels / 2 + largestSource;
        break;
      case Kind::identity:
        cost.peak = largestSource;
        break;
    }
    if (picture.copied) cost.peak = std::max(cost.peak, halves_.rgb * pixels);
    for (const HeifPrimaryItem::ItemID auxiliary : picture.auxiliaries) {
      const std::optional<Cost> auxiliaryCost = of(auxiliary);
      if (!auxiliaryCost) return std::nullopt;
      cost.peak = std::max(cost.peak, halves_.rgb * pixels / 2 + auxiliaryCost->peak);
    }
    return cost;
  }

  const HeifPrimaryItem::PictureGraph& graph_;
  PlaneHalves halves_;
  std::map<HeifPrimaryItem::ItemID, std::optional<Cost>> costs_;
};

// Decodes the primary picture and turns libheif's own RGBA buffer into BGRA where it lies, so that a
// large picture is never held twice; the picture keeps libheif's image alive.
std::optional<TransparentPixels> decodeHeicInPlace(std::span<const std::uint8_t> bytes, bool ontoWhite) {
  // libheif makes every picture the primary one is made from at that picture's own size, whatever size
  // the primary picture's handle reports: those are counted.
  const std::optional<HeifPrimaryItem::PictureGraph> graph = HeifPrimaryItem::read(bytes);
  if (!graph) return std::nullopt;
  const std::unique_ptr<heif_context, ContextRelease> context(heif_context_alloc());
  if (!context) return std::nullopt;
  heif_context_set_maximum_image_size_limit(context.get(), static_cast<int>(PictureLimits::largestSide));
  // Tiles one at a time, on this thread: the count below holds one tile's decoding at once.
  heif_context_set_max_decoding_threads(context.get(), 0);
  if (heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr).code !=
      heif_error_Ok) {
    return std::nullopt;
  }
  heif_image_handle* primary = nullptr;
  if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok) return std::nullopt;
  const std::unique_ptr<heif_image_handle, HandleRelease> handle(primary);
  if (!PictureLimits::allows(heif_image_handle_get_width(primary), heif_image_handle_get_height(primary))) {
    return std::nullopt;
  }
  const PlaneHalves halves = planeHalves(graph->sampling, heif_image_handle_has_alpha_channel(primary) != 0);
  const std::optional<Cost> cost = CostCounter(*graph, halves).of(graph->primary);
  if (!cost) return std::nullopt;
  // The RGB planes beside the BGRA pixels while they are converted; a bit depth above 8 passes through
  // 16-bit RGBA on its way to 8 bits.
  const std::int64_t pixels = pixelsOf(cost->size);
  const bool deep = graph->sampling.value_or(HeifPrimaryItem::Sampling{}).bitDepth > 8;
  const std::int64_t converting = halves.rgb * pixels / 2 + (deep ? 8 * pixels : 0);
  if (!PictureLimits::allows(cost->size.width, cost->size.height, std::max(cost->peak - 4 * pixels, converting))) {
    return std::nullopt;
  }

  heif_image* decoded = nullptr;
  if (heif_decode_image(primary, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code !=
      heif_error_Ok) {
    return std::nullopt;
  }
  const std::shared_ptr<heif_image> image(decoded, ImageRelease{});
  const std::int64_t width = heif_image_get_width(decoded, heif_channel_interleaved);
  const std::int64_t height = heif_image_get_height(decoded, heif_channel_interleaved);
  int stride = 0;
  std::uint8_t* plane = heif_image_get_plane(decoded, heif_channel_interleaved, &stride);
  if (plane == nullptr || !PictureLimits::allows(width, height) || stride < 4 * width) return std::nullopt;

  for (std::int64_t y = 0; y < height; ++y) {
    const std::span<std::uint8_t> row(plane + y * stride, static_cast<std::size_t>(4 * width));
    for (std::size_t x = 0; x < row.size(); x += 4) std::swap(row[x], row[x + 2]);
    if (ontoWhite) OpaquePixels::composeOntoWhite(row);
  }
  const std::span<const std::uint8_t> rows(plane, static_cast<std::size_t>(stride * height));
  return TransparentPixels{PixelImage{width, height, stride, PixelBytes(rows, image)},
                           !ontoWhite && heif_image_handle_has_alpha_channel(primary) != 0};
}

}  // namespace

std::optional<TransparentPixels> decode(std::span<const std::uint8_t> bytes, bool keepAlpha) {
  return decodeHeicInPlace(bytes, !keepAlpha);
}

}  // namespace quorvel::HeicInProcess
