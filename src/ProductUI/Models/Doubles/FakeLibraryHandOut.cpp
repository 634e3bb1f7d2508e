/*
 * Answers with one path per item, in the order asked, taking the preset path where `copies` has
 * one for the item's identifier.
 */
#include "ProductUI/Models/Doubles/FakeLibraryHandOut.h"

namespace quorvel {

Task<std::optional<std::vector<std::filesystem::path>>> FakeLibraryHandOut::files(std::vector<LibraryItem> items) {
  asked.push_back(items);
  if (fails) co_return std::nullopt;
  std::vector<std::filesystem::path> handed;
  for (const auto& item : items) {
    const auto copy = copies.find(item.id);
    handed.push_back(copy == copies.end() ? item.fileURL : copy->second);
  }
  co_return handed;
}

}  // namespace quorvel
