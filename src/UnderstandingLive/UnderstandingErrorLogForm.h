#pragma once
// How the readers' log lines show an understanding error.
#include <string>
#include <string_view>

#include "Understanding/UnderstandingError.h"

namespace quorvel {

// The case name, with the code for `failed`: "cancelled", "unreadable", "failed(code: 3)".
std::string logForm(const UnderstandingError& error);

// The readers' line "<what> ended: <log form>": information for a cancellation, which ends a reading on
// purpose (a quit, a recording that starts), an error for every other failure.
void logReadingEnded(std::string_view what, const UnderstandingError& error);

}  // namespace quorvel
