#pragma once
// Opens a picture file for markup. Callable from any thread.
#include <filesystem>

#include "Markup/Pictures/MarkupOriginal.h"
#include "Markup/Pictures/MarkupPictureError.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class MarkupPictureReading {
 public:
  virtual ~MarkupPictureReading() = default;

  virtual Expected<MarkupOriginal, MarkupPictureError> picture(const std::filesystem::path& file) const = 0;
};

}  // namespace quorvel
