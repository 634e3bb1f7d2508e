#pragma once
// Hidden export files that a process left behind when it died before giving them their final name.
// A small journal lists the hidden files a process has begun and not yet ended, each with the process
// id of its writer; in a later run the sweep removes those whose writer is gone. The sweep removes
// plain files only, one by one, never through a link, and never a file that is newer than this run's
// launch or whose writer still runs. Process-wide; every operation may be called from any thread and
// none fails towards its caller.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "QuorvelCore/Files/FileSystemCalls.h"

namespace quorvel::ExportLeftovers {

// The hidden-file prefixes of the kinds "export" and "split".
const std::string& prefix();
const std::string& splitPrefix();

// Takes the journal and this process's launch time, inherits the journal's entries from earlier runs
// (an entry that cannot be read is skipped, a journal that cannot be read counts as empty) and forgets
// the files of this run; rewrites the journal. Call once, early in a run. `calls` is kept until the
// next `configure` and must live that long.
void configure(const std::filesystem::path& journal, std::chrono::system_clock::time_point launchedAt,
               const FileSystemCalls& calls = FileSystemCalls::live());
// A hidden export file is about to be created / has been given its final name or deleted. Nothing
// happens before `configure`.
void begin(const std::filesystem::path& file);
void end(const std::filesystem::path& file);

// Whether a file name has the form of a hidden export file: a prefix, an identifier in its
// "8-4-4-4-12" hexadecimal form, a "." and at least one more character.
bool isHiddenExportName(std::string_view name);

// Removes the inherited hidden files whose writer is gone; answers how many it removed.
std::int64_t sweep();

}  // namespace quorvel::ExportLeftovers
