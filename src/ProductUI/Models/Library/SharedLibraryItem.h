#pragma once
// A library item held once and shared, unchanged, by every list of the window that shows it.
#include <memory>

#include "LibraryIndex/Items/LibraryItem.h"

namespace quorvel {

using SharedLibraryItem = std::shared_ptr<const LibraryItem>;

}  // namespace quorvel
