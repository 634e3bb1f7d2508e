#pragma once
// The library item identifier of a picture, in the extended attribute the library tags its items with.
// Reading is the library's; writing only ever creates the attribute, so that an identifier the picture
// already carries is never replaced. A symbolic link is followed, as by the library.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "LibraryIndex/Items/ExtendedAttributeTags.h"
#include "Markup/Store/MarkupItemTagging.h"

namespace quorvel {

class ExtendedAttributeMarkupTags final : public MarkupItemTagging {
 public:
  // The attribute is "user." + bundleID + ".library-item".
  explicit ExtendedAttributeMarkupTags(std::string_view bundleID) : library_(bundleID) {}

  const std::string& attributeName() const { return library_.attributeName(); }

  std::optional<Uuid> itemID(const std::filesystem::path& file) const override { return library_.itemID(file); }
  // False when the file already has the attribute, is missing, or takes no attributes.
  bool setItemID(const Uuid& id, const std::filesystem::path& file) override;

 private:
  ExtendedAttributeTags library_;
};

}  // namespace quorvel
