#pragma once
// Item tags kept in a "user." extended attribute of the file or series folder, named after the
// product's bundle identifier. A symbolic link is followed: tagging through a link tags its target.
//
// A file system without user attributes (tmpfs, some network mounts) answers ENOTSUP: its files carry
// no tag and take none. A value longer than 64 bytes, or anything but exactly one canonical identifier
// (a trailing line feed included), reads as no tag.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "LibraryIndex/Items/ItemTagging.h"

namespace quorvel {

class ExtendedAttributeTags final : public ItemTagging {
 public:
  // The attribute is "user." + bundleID + ".library-item".
  explicit ExtendedAttributeTags(std::string_view bundleID);

  const std::string& attributeName() const { return attributeName_; }

  std::optional<Uuid> itemID(const std::filesystem::path& file) const override;
  bool setItemID(const Uuid& id, const std::filesystem::path& file) override;

 private:
  std::string attributeName_;
};

}  // namespace quorvel
