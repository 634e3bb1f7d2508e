#pragma once
// Asks the person where a copy of the picture goes. Main thread only.
#include <filesystem>
#include <optional>
#include <string>

#include "Markup/Pictures/MarkupPictureFormat.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

class MarkupSaveLocationChoosing {
 public:
  virtual ~MarkupSaveLocationChoosing() = default;

  // None when no place was chosen.
  virtual Task<std::optional<std::filesystem::path>> chooseSaveLocation(std::string suggestedName,
                                                                        MarkupPictureFormat format) = 0;
};

}  // namespace quorvel
