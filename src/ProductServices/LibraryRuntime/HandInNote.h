#pragma once
// The note the hand-in keeps of a saved recording until the library has filed it: one compact JSON
// object per recording, named by its item identifier, so that a recording handed in when the process
// ended is filed at the next start.
#include <optional>
#include <string>
#include <string_view>

#include "LibraryIndex/Items/HandInRecords.h"

namespace quorvel::HandInNote {

inline constexpr std::string_view extension = ".json";
// Far above any note; a larger file is no note of ours.
inline constexpr std::size_t maximumBytes = 64 * 1024;

// The item identifier, or a new random one for a recording without, in upper case, then ".json".
std::string fileName(const SavedRecordingFile& recording);
// Keys "id" (left out when absent), "file", "startedAt" (seconds since 1970), "durationSeconds",
// "appName" (left out when absent), "wasRecovered"; every "/" escaped. None when a number is not finite
// or a text is not UTF-8.
std::optional<std::string> encoded(const SavedRecordingFile& recording);
// Keys by name in any order, unknown ones ignored, "id" and "appName" absent or null. None when "file"
// is not an absolute path, or "file", "startedAt", "durationSeconds" or "wasRecovered" is missing or of
// another type.
std::optional<SavedRecordingFile> decoded(std::string_view bytes);

}  // namespace quorvel::HandInNote
