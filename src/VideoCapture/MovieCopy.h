#pragma once
// A copy of a recording's movie that keeps every track as it is encoded (no re-encoding), with each
// track's metadata and name, cut at a second when asked. The copy is a new file: a file, a link or a
// hard link already at the destination is never opened, so it stays as it was. Nothing is left at the
// destination when the copy fails, and a finished copy is on the disk before it is reported.
#include <filesystem>
#include <optional>

#include "QuorvelCore/Expected.h"
#include "VideoEngine/VideoFileError.h"

namespace quorvel {

// Blocks while it copies; any thread. Run inside a task, it stops when the task is cancelled.
Expected<void, VideoFileError> copyMovie(const std::filesystem::path& source, const std::filesystem::path& destination,
                                         std::optional<double> upTo);

}  // namespace quorvel
