/*
 * Writes a stretch of a recording as a GIF, or estimates how large that GIF would be. Both ways
 * read pictures at evenly spaced times from a GIFFrameSource and pass them to writePart, which
 * encodes a run of them, parses the result back and collects the frames' records. The last picture
 * of one part is handed to the next, so parts have to be made in order. writeFile puts the records
 * between one header and one trailer, while estimate only counts their bytes.
 */
#include "Export/Engine/GIF/GIFExportPlan.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <numeric>
#include <string_view>

#include "Export/Engine/GIF/GIFPartEncoder.h"
#include "Export/Plan/ExportPlan.h"
#include "QuorvelCore/Files/FileDescriptor.h"

namespace quorvel {
namespace {

constexpr mode_t gifFileMode = 0644;

// 128 bits wide, because a large time value times the scale factor could overflow 64 bits before
// the limit is tested.
__extension__ using GIFTimeProduct = __int128;

ExportError gifCancelled() { return ExportError::of(ExportError::Kind::cancelled); }

Expected<void, ExportError> gifWrite(const FileDescriptor& file, const GIFBytes& bytes) {
  const auto written = file.writeAll(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!written) return unexpected(ExportError::fromPosixCode(written.error()));
  return {};
}

}  // namespace

// Counts in a timescale that both the start and centiseconds divide, so delays add up without
// drift. For a start in 24ths, common is 24 / 4 * 100 = 600; picture 3 at a delay of 10 then lies
// 3 * 10 * 6 = 180 units, or 0.3 s, after the start. The start's timescale must not be 0.
ExportTime GIFExportPlan::pictureTime(std::int64_t index) const {
  const std::int64_t delay = delayCentiseconds(frameRate);
  const std::int64_t timescale = first.timescale;
  const std::int64_t common = timescale / std::gcd(timescale, std::int64_t{100}) * 100;
  const GIFTimeProduct value = static_cast<GIFTimeProduct>(first.value) * (common / timescale) +
                               static_cast<GIFTimeProduct>(index) * delay * (common / 100);
  if (common <= std::numeric_limits<std::int32_t>::max() && value <= ExportTime::valueLimit &&
      value >= -ExportTime::valueLimit) {
    return ExportTime(static_cast<std::int64_t>(value), static_cast<std::int32_t>(common));
  }
  // Fallback when the common timescale or the value does not fit an ExportTime; this one goes
  // through floating point and may round.
  return ExportTime::fromSeconds(first.seconds() + static_cast<double>(index) * static_cast<double>(delay) / 100.0,
                                 first.timescale);
}

// The range ends where picture `to` would begin, but not past the stretch. It is kept at least
// 1/600 s long, so a start at or beyond the end still gives a range that is not empty.
std::pair<ExportTime, ExportTime> GIFExportPlan::sourceRange(std::int64_t from, std::int64_t to) const {
  const ExportTime start = pictureTime(from);
  const ExportTime stop = std::min(pictureTime(to), end);
  const ExportTime least = ExportTime::fromSeconds(start.seconds() + 1.0 / 600.0, 600);
  return {start, std::max(stop, least)};
}

Expected<GIFFrameSource, ExportError> GIFExportPlan::source(std::int64_t from, std::int64_t to) const {
  const auto [start, rangeEnd] = sourceRange(from, to);
  return GIFFrameSource::start(*movie, size, start, rangeEnd);
}

Expected<void, ExportError> GIFExportPlan::writePart(GIFFrameSource& source, GIFPartEncoder& encoder, std::int64_t from,
                                                     std::int64_t to, const std::optional<PixelImage>& previous,
                                                     const ExportCancellation& cancellation,
                                                     const std::function<void(std::int64_t)>& read, Part& into) const {
  into.records.clear();
  into.recordEnds.clear();
  into.last.reset();
  std::vector<PixelImage> pictures;
  // Goes in ahead of the new pictures so that the encoder sees what the part before ended on; its
  // own record is dropped again below.
  if (previous) pictures.push_back(*previous);
  for (std::int64_t index = from; index < to; ++index) {
    if (cancellation.isCancelled()) return unexpected(gifCancelled());
    auto picture = source.image(pictureTime(index));
    if (!picture) return unexpected(picture.error());
    pictures.push_back(std::move(*picture));
    if (read) read(index - from + 1);
  }
  // The last look before encoding, which is not interrupted once begun.
  if (cancellation.isCancelled()) return unexpected(gifCancelled());

  const std::int64_t delay = delayCentiseconds(frameRate);
  const std::int64_t count = to - from;
  auto parsedOf = [delay, &encoder](std::span<const PixelImage> encoded) -> std::optional<GIFFrame::Part> {
    const auto bytes = encoder.encode(encoded, delay);
    if (!bytes) return std::nullopt;
    auto parsed = GIFFrame::frames(*bytes);
    if (!parsed || parsed->frames.empty()) return std::nullopt;
    return parsed;
  };
  // An empty range succeeds with no records and no last picture.
  if (count <= 0) return {};
  auto parsed = parsedOf(pictures);
  if (!parsed) return unexpected(ExportError::failed(-2));
  // True when the encoder gave one frame per picture. With a previous picture and 10 new ones, 11
  // frames match and the first is dropped. With fewer, no frame can be told to be the previous
  // picture's, so the 10 new ones are encoded again alone.
  bool matched = static_cast<std::int64_t>(parsed->frames.size()) == static_cast<std::int64_t>(pictures.size());
  if (previous) {
    if (matched) {
      parsed->frames.erase(parsed->frames.begin());
    } else {
      parsed = parsedOf(std::span<const PixelImage>(pictures).subspan(1));
      if (!parsed) return unexpected(ExportError::failed(-2));
      matched = static_cast<std::int64_t>(parsed->frames.size()) == count;
    }
  }
  for (const GIFFrame& frame : parsed->frames) {
    // On a mismatch the frames no longer stand for one picture each, so the fixed delay is not
    // applied to them.
    if (!frame.appendRecord(into.records, matched ? delay : 0, !matched)) return unexpected(ExportError::failed(-2));
    // Running ends, not lengths: records of 500 and 300 bytes give 500 and 800.
    into.recordEnds.push_back(into.records.size());
  }
  into.last = std::move(pictures.back());
  return {};
}

Expected<GIFExportWritten, ExportError> GIFExportPlan::writeFile(const std::filesystem::path& file,
                                                                 const ExportCancellation& cancellation,
                                                                 const Progress& progress) const {
  // O_EXCL demands a path that does not exist yet. A failure here returns before the unlink below,
  // so a file that was already there is not removed.
  auto created =
      FileDescriptor::openAt(AT_FDCWD, file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, gifFileMode);
  if (!created) return unexpected(ExportError::fromPosixCode(created.error()));
  FileDescriptor output = std::move(*created);

  // Run as a lambda so that its early returns all pass the closing and removal after it.
  auto written = [&]() -> Expected<GIFExportWritten, ExportError> {
    const std::int64_t total = frameCount;
    auto source = this->source(0, total);
    if (!source) return unexpected(source.error());
    if (auto header = gifWrite(output, gifFileHeader(size.width, size.height)); !header) {
      return unexpected(header.error());
    }
    // Rounded up: 25 pictures at 10 per part make 3 parts, the last of 5.
    const std::int64_t parts = (total + framesPerPart - 1) / framesPerPart;
    std::optional<PixelImage> previous;
    GIFPartEncoder encoder;
    Part part;
    GIFExportWritten result{0, parts};
    for (std::int64_t index = 0; index < parts; ++index) {
      const std::int64_t start = std::min(total, index * framesPerPart);
      const std::int64_t stop = std::min(total, start + framesPerPart);
      auto made = writePart(
          *source, encoder, start, stop, previous, cancellation,
          [&](std::int64_t read) {
            // Reading counts for half of a part: with 100 pictures, 10 read of the part from 20 to
            // 40 give 0.25, and the written part then gives 0.4. `progress` has to be callable, as
            // it is not tested for being empty.
            progress(std::min(
                (static_cast<double>(start) + static_cast<double>(read) * 0.5) / static_cast<double>(total), 0.99));
          },
          part);
      if (!made) return unexpected(made.error());
      if (auto put = gifWrite(output, part.records); !put) return unexpected(put.error());
      result.frames += static_cast<std::int64_t>(part.recordEnds.size());
      previous = std::move(part.last);
      progress(std::min(static_cast<double>(stop) / static_cast<double>(total), 0.99));
    }
    if (auto trailer = gifWrite(output, GIFBytes{0x3B}); !trailer) return unexpected(trailer.error());
    // Brings out write errors the system had put off, while they can still fail the export.
    if (::fsync(output.get()) != 0) return unexpected(ExportError::fromPosixCode(errno));
    return result;
  }();
  // Written data has reached the device by now: what closing says no longer matters.
  (void)output.close();
  if (!written) ::unlink(file.c_str());
  return written;
}

Expected<ExportEstimate, ExportError> GIFExportPlan::estimate(const ExportCancellation& cancellation) const {
  const std::int64_t fixed = static_cast<std::int64_t>(gifFileHeader(size.width, size.height).size()) + 1;
  const auto starts = ExportPlan::gifEstimateSampleStarts(frameCount);
  // No sample starts: the whole GIF is encoded as writeFile would, and its bytes are counted
  // rather than projected.
  if (!starts) {
    auto source = this->source(0, frameCount);
    if (!source) return unexpected(source.error());
    std::int64_t bytes = fixed;
    std::optional<PixelImage> previous;
    GIFPartEncoder encoder;
    Part part;
    for (std::int64_t start = 0; start < frameCount; start += framesPerPart) {
      auto made = writePart(*source, encoder, start, std::min(frameCount, start + framesPerPart), previous,
                            cancellation, {}, part);
      if (!made) return unexpected(made.error());
      bytes += static_cast<std::int64_t>(part.records.size());
      previous = std::move(part.last);
    }
    return ExportEstimate{bytes, frameCount, frameCount};
  }
  const std::int64_t run = ExportPlan::gifEstimateSampleFrames;
  std::int64_t runs = 0, firstBytes = 0, restBytes = 0, restFrames = 0;
  GIFPartEncoder encoder;
  Part part;
  std::optional<GIFFrameSource> source;
  for (const std::int64_t start : *starts) {
    if (source) {
      const auto [from, rangeEnd] = sourceRange(start, start + run);
      if (auto moved = source->restart(from, rangeEnd); !moved) return unexpected(moved.error());
    } else {
      auto made = this->source(start, start + run);
      if (!made) return unexpected(made.error());
      source.emplace(std::move(*made));
    }
    // Encoded without a previous picture, so the run's first record stands for a GIF's opening
    // picture. It is summed apart from the rest, because later pictures may build on the one
    // before.
    auto made = writePart(*source, encoder, start, start + run, std::nullopt, cancellation, {}, part);
    if (!made) return unexpected(made.error());
    if (part.recordEnds.empty()) continue;
    ++runs;
    firstBytes += static_cast<std::int64_t>(part.recordEnds.front());
    restBytes += static_cast<std::int64_t>(part.records.size() - part.recordEnds.front());
    // Counts pictures read, not records, so the average holds per picture even when the encoder
    // returned fewer frames.
    restFrames += run - 1;
  }
  // Keeps both divisions below from a zero divisor.
  if (runs == 0 || restFrames == 0) return unexpected(ExportError::of(ExportError::Kind::sourceUnreadable));
  // One opening picture plus the average of the others for the rest: 2 runs with 2000 first bytes,
  // and 1800 bytes over 18 further pictures, project 100 pictures to 1000 + 100 * 99 = 10900
  // bytes.
  const double expected =
      static_cast<double>(firstBytes) / static_cast<double>(runs) +
      static_cast<double>(restBytes) / static_cast<double>(restFrames) * static_cast<double>(frameCount - 1);
  return ExportEstimate{fixed + static_cast<std::int64_t>(std::round(expected)), frameCount, runs + restFrames};
}

}  // namespace quorvel
