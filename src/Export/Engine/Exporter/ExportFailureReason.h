#pragma once
// How the log names why an export ended without a file: by the reason's number, and for a failure of
// the media library or of the system also by its words, which a bare code of theirs hides.
#include <string>

#include "Export/Values/ExportError.h"

namespace quorvel {

// 1 to 8 for the kinds of failure, in the order sourceMissing, sourceUnreadable, notEnoughSpace,
// folderUnavailable, folderNotWritable, diskFull, noFreeName, cancelled; the code of any other failure,
// 9 for a code of 0. E.g. "2", "-3", "-1094995529 (Invalid data found when processing input)".
std::string exportFailureReason(const ExportError& error);

}  // namespace quorvel
