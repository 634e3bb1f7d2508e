#pragma once
// Moves a finished file into a folder of the library under its requested name, or under the first
// free numbered variant of it ("Clip (2).mov"). It never replaces an existing file, not even when
// several placements race for the same name, works across volumes, creates the folders it needs, and
// reports every failure as a LibraryError. Synchronous; runs on the caller's thread.
//
// Exclusive placement is renameat2(RENAME_NOREPLACE). Where the file system lacks it, the name is
// reserved with an exclusive create before a plain rename takes it. Across volumes the file is
// copied into a hidden working copy beside its destination, flushed to disk, placed exclusively, and
// the folder flushed, before the source is removed: at no moment is the only complete copy at risk.
// No link inside the library is followed: a folder component that is a link is refused as no folder.
#include <filesystem>
#include <string>
#include <vector>

#include "Library/LibraryError.h"
#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/FileSystemCalls.h"

namespace quorvel::LibraryPlacer {

// Names tried for one placement: the requested name and the numbered names 2 to 1000.
inline constexpr int maximumAttempts = 1000;

// The start of the hidden working copy's name beside its destination ("<prefix><identifier>.part"), for
// the launch sweep of hidden leftovers.
std::string workingCopyPrefix();

// `components` are the folders inside `library`, then the file name. Answers where the file now is.
Expected<std::filesystem::path, LibraryError> place(const std::filesystem::path& source,
                                                    const std::filesystem::path& library,
                                                    const std::vector<std::string>& components,
                                                    const FileSystemCalls& calls = FileSystemCalls::live());

// Checks `components` as `place` does (the last one names a file, which is not created), creates the
// folders before it and answers the innermost one.
Expected<std::filesystem::path, LibraryError> prepareFolder(const std::filesystem::path& library,
                                                            const std::vector<std::string>& components,
                                                            const FileSystemCalls& calls = FileSystemCalls::live());

}  // namespace quorvel::LibraryPlacer
