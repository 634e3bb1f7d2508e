#pragma once
// Where a call stands among the calls a FaultInjectingFileSystemCalls recorded, for tests of the order
// in which files and folders are flushed and placed.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "QuorvelCore/Doubles/FaultInjectingFileSystemCalls.h"

namespace quorvel::testing {

// The position of the first call equal to `call`; -1 when it was never made.
inline std::ptrdiff_t callIndex(const std::vector<FileSystemCallRecord>& calls, const FileSystemCallRecord& call) {
  const auto found = std::ranges::find(calls, call);
  return found == calls.end() ? -1 : found - calls.begin();
}

// The position of the first call of `kind` whose path lies in `folder`; -1 when none was made.
inline std::ptrdiff_t firstCallIn(const std::vector<FileSystemCallRecord>& calls, FileSystemCallKind kind,
                                  const std::filesystem::path& folder) {
  const auto found = std::ranges::find_if(
      calls, [&](const FileSystemCallRecord& call) { return call.kind == kind && call.path.parent_path() == folder; });
  return found == calls.end() ? -1 : found - calls.begin();
}

}  // namespace quorvel::testing
