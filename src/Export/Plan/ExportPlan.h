#pragma once
// The sizing rules of an export, in one place, so that the sizes the window shows before anything runs
// and the sizes the engine produces agree: output picture sizes, GIF frame counts and parts, where a
// GIF estimate takes its samples, movie bit rates, the expected file size and the free space that must
// remain. Sizes and durations come from files anyone can drop into the library, so every product stops
// at the end of the 64-bit range instead of wrapping.
#include <cstdint>
#include <optional>
#include <vector>

#include "Export/Values/ExportKind.h"
#include "Export/Values/ExportPixelSize.h"

namespace quorvel::ExportPlan {

inline constexpr std::int64_t gifEstimateSampleFrames = 13;
inline constexpr std::int64_t gifEstimateSamples = 8;
inline constexpr std::int64_t audioSampleRate = 48'000;
inline constexpr std::int64_t audioChannelCount = 2;
inline constexpr std::int64_t audioBitRate = 160'000;
// Free space that must remain on the volume after an export.
inline constexpr std::int64_t reservedBytes = 500'000'000;

// At most the option's width (a narrower source keeps its own), the height in proportion, 1 to 65,535.
ExportPixelSize gifSize(const ExportPixelSize& source, ExportGIFWidth width);
// The kept seconds at the frame rate, rounded, at least 1.
std::int64_t gifFrameCount(double seconds, ExportGIFFrameRate frameRate);
// About 32 MiB of 32-bit pixels per part, 2 to 50 frames.
std::int64_t gifFramesPerPart(const ExportPixelSize& size);
// The first frame of each sample run, centred on 1/16, 3/16, ... 15/16 of the GIF; none when the GIF is
// small enough to be encoded whole.
std::optional<std::vector<std::int64_t>> gifEstimateSampleStarts(std::int64_t frameCount);
std::int64_t expectedBytes(const ExportKind& kind, const ExportPixelSize& source, double framesPerSecond,
                           double seconds);
// How many bytes the volume lacks for the export and the reserve; none when there is enough or the
// available space is unknown.
std::optional<std::int64_t> missingBytes(std::int64_t expected, std::optional<std::int64_t> available);
// Even sides of at least 2; `upTo1080p` fits the picture within 1920 × 1080 (1080 × 1920 upright).
ExportPixelSize movieSize(const ExportPixelSize& source, ExportPictureSize size);
// Average bits per second, 1,000,000 to 60,000,000.
std::int64_t videoBitRate(ExportVideoCodec codec, const ExportPixelSize& size, double framesPerSecond);

}  // namespace quorvel::ExportPlan
