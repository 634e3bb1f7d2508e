/*
 * Answers with the preset flag and keeps the items only when it is true.
 */
#include "ProductUI/Models/Doubles/FakeLibraryFiles.h"

#include <utility>

namespace quorvel {

Task<bool> FakeLibraryFiles::copy(std::vector<LibraryItem> items) {
  if (copies) copied.push_back(std::move(items));
  co_return copies;
}

}  // namespace quorvel
