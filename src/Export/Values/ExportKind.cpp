/*
 * Turns export choices into their raw values and back, and works out the microphone's gain. Codecs
 * and picture sizes go through one table each for both directions, while GIF widths and frame
 * rates are searched for by number in the header's case lists.
 */
#include "Export/Values/ExportKind.h"

#include <algorithm>
#include <cmath>

#include "QuorvelCore/RawValueTable.h"

namespace quorvel {
namespace {

constexpr auto exportCodecTexts = rawValueTable<ExportVideoCodec>({
    {ExportVideoCodec::h264, "h264"},
    {ExportVideoCodec::hevc, "hevc"},
});

constexpr auto exportPictureSizeTexts = rawValueTable<ExportPictureSize>({
    {ExportPictureSize::original, "original"},
    {ExportPictureSize::upTo1080p, "upTo1080p"},
});

// Searches the listed cases instead of casting `raw`, since a cast would also accept a number
// without a case: 480 gives w480, 500 gives none.
template <class Enumeration, std::size_t count>
std::optional<Enumeration> exportCaseOf(const std::array<Enumeration, count>& cases, int raw) {
  const auto found = std::find_if(cases.begin(), cases.end(), [raw](Enumeration value) { return int(value) == raw; });
  if (found == cases.end()) return std::nullopt;
  return *found;
}

}  // namespace

std::string_view rawValue(ExportVideoCodec codec) { return exportCodecTexts.raw(codec); }
std::optional<ExportVideoCodec> exportVideoCodec(std::string_view rawValue) { return exportCodecTexts.value(rawValue); }
std::string_view rawValue(ExportPictureSize size) { return exportPictureSizeTexts.raw(size); }
std::optional<ExportPictureSize> exportPictureSize(std::string_view rawValue) {
  return exportPictureSizeTexts.value(rawValue);
}

std::optional<ExportGIFWidth> exportGIFWidth(int pixels) { return exportCaseOf(allExportGIFWidths, pixels); }
std::optional<ExportGIFFrameRate> exportGIFFrameRate(int framesPerSecond) {
  return exportCaseOf(allExportGIFFrameRates, framesPerSecond);
}

std::optional<double> ExportMicrophone::gain() const {
  // The finite check has to come before the cap: infinity would otherwise become 2.0, and NaN
  // would pass `<= 0` as false.
  if (!level || !std::isfinite(*level) || *level <= 0) return std::nullopt;
  return std::min(*level, maximumLevel);
}

}  // namespace quorvel
