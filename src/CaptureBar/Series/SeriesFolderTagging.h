#pragma once
// Marks a series folder, just before it takes its final name, as the library item with the series'
// identifier; the mark moves with the folder. A failed mark never stops the finishing.
#include <filesystem>

#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

class SeriesFolderTagging {
 public:
  virtual ~SeriesFolderTagging() = default;

  // True when the mark was written.
  virtual bool setItemID(const Uuid& id, const std::filesystem::path& folder) = 0;
};

}  // namespace quorvel
