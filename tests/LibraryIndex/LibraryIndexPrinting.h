#pragma once
// How test failures show the library's errors.
#include <ostream>

#include "LibraryIndex/LibraryIndexError.h"

namespace quorvel {

inline void PrintTo(const LibraryIndexError& error, std::ostream* stream) { *stream << error.reason(); }

}  // namespace quorvel
