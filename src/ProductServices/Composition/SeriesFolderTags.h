#pragma once
// Marks a finished series folder with its library item identifier, as the library marks its files.
#include "CaptureBar/Series/SeriesFolderTagging.h"
#include "LibraryIndex/Items/ExtendedAttributeTags.h"

namespace quorvel {

class SeriesFolderTags final : public SeriesFolderTagging {
 public:
  explicit SeriesFolderTags(ExtendedAttributeTags tags) : tags_(std::move(tags)) {}

  // False when the folder cannot take the mark.
  bool setItemID(const Uuid& id, const std::filesystem::path& folder) override { return tags_.setItemID(id, folder); }

 private:
  ExtendedAttributeTags tags_;
};

}  // namespace quorvel
