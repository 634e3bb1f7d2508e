#pragma once
// How the readers' log lines show an understanding error.
#include <string>

#include "Understanding/UnderstandingError.h"

namespace quorvel {

// The case name, with the code for `failed`: "cancelled", "unreadable", "failed(code: 3)".
std::string logForm(const UnderstandingError& error);

}  // namespace quorvel
