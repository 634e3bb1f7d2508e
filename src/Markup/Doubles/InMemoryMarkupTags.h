#pragma once
// Keeps item identifiers of picture files in memory, by standardized path. Thread-safe.
#include <filesystem>
#include <map>
#include <mutex>

#include "Markup/Store/MarkupItemTagging.h"

namespace quorvel {

class InMemoryMarkupTags final : public MarkupItemTagging {
 public:
  // `keeps` false: every tag is refused, as on a file system without extended attributes.
  explicit InMemoryMarkupTags(bool keeps) : keeps_(keeps) {}

  std::optional<Uuid> itemID(const std::filesystem::path& file) const override;
  bool setItemID(const Uuid& id, const std::filesystem::path& file) override;

 private:
  mutable std::mutex lock_;
  std::map<std::filesystem::path, Uuid> tags_;
  bool keeps_;
};

}  // namespace quorvel
