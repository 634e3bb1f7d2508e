#pragma once
// Writes a stretch of an opened recording as an animated GIF, or estimates the size of that file. The
// recording is read once, forward; pictures are encoded in parts of a bounded count, so memory holds one
// part however long the GIF is, and each part's images are re-emitted after our own header with our
// own delay. A part is encoded with the previous part's last picture in front, so that its first
// picture is described against what really precedes it on screen; that repeated image is not written.
//
// Runs on the calling thread and reads the cancellation flag before every picture and after each part.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "Export/Engine/ExportCancellation.h"
#include "Export/Engine/ExportOpenedMovie.h"
#include "Export/Engine/GIF/GIFFileLayout.h"
#include "Export/Engine/GIF/GIFFrameSource.h"
#include "Export/Engine/GIF/GIFPartEncoder.h"
#include "Export/Values/ExportEstimate.h"
#include "Export/Values/ExportKind.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

struct GIFExportWritten {
  std::int64_t frames = 0;
  std::int64_t parts = 0;

  bool operator==(const GIFExportWritten&) const = default;
};

struct GIFExportPlan {
  const ExportOpenedMovie* movie = nullptr;
  // Source time of the first picture, and where the stretch ends.
  ExportTime first;
  ExportTime end;
  ExportPixelSize size;
  ExportGIFFrameRate frameRate = ExportGIFFrameRate::fps10;
  // At least 1.
  std::int64_t frameCount = 1;
  // 2 to 50.
  std::int64_t framesPerPart = 2;

  // The records of a part one after another, where each ends, and the part's last picture. One part is
  // kept for a whole job, so that its records are written into a buffer made once.
  struct Part {
    GIFBytes records;
    std::vector<std::size_t> recordEnds;
    std::optional<PixelImage> last;
  };
  using Progress = std::function<void(double)>;

  // Picture `index` shows the recording at `first` + index × delay.
  ExportTime pictureTime(std::int64_t index) const;
  // The stretch of the recording that pictures `from` up to, not including, `to` show, and a source for it.
  std::pair<ExportTime, ExportTime> sourceRange(std::int64_t from, std::int64_t to) const;
  Expected<GIFFrameSource, ExportError> source(std::int64_t from, std::int64_t to) const;
  // The records of pictures `from` up to `to`, encoded by `encoder` after `previous`, into `into` in
  // place of what it held; `read` hears how many pictures of the part were read so far.
  Expected<void, ExportError> writePart(GIFFrameSource& source, GIFPartEncoder& encoder, std::int64_t from,
                                        std::int64_t to, const std::optional<PixelImage>& previous,
                                        const ExportCancellation& cancellation,
                                        const std::function<void(std::int64_t)>& read, Part& into) const;
  // Creates `file` (never over an existing one, never through a link) and writes the whole GIF; on any
  // failure the file is removed. Progress stays below 1.
  Expected<GIFExportWritten, ExportError> writeFile(const std::filesystem::path& file,
                                                    const ExportCancellation& cancellation,
                                                    const Progress& progress) const;
  // Exact below 105 pictures (the length writeFile would write), else from 8 sampled runs of 13.
  Expected<ExportEstimate, ExportError> estimate(const ExportCancellation& cancellation) const;
};

}  // namespace quorvel
