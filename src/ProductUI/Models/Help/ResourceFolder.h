#pragma once
// Files the product carries inside itself, found by folder, base name and extension as a bundle of
// resources finds them; how they are carried is the implementation's business.
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

class ResourceFolder {
 public:
  virtual ~ResourceFolder() = default;

  // The file's bytes; nothing when it is absent or cannot be read. An empty extension names a file
  // without a dot.
  virtual std::optional<std::string> contents(std::string_view subfolder, std::string_view baseName,
                                              std::string_view extension) const = 0;
};

}  // namespace quorvel
