#pragma once
// What the shot preview asks of the markup editor for a shot file: the picture with its stored markup
// drawn in, and the file to offer for dragging out. Called on the main executor.
#include <filesystem>
#include <optional>

#include <QImage>

#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

class MarkupShotHandOff {
 public:
  virtual ~MarkupShotHandOff() = default;

  // The shot with its markup drawn in; none when it has no markup or drawing it failed.
  virtual Task<std::optional<QImage>> annotatedPicture(std::filesystem::path file) = 0;
  // The file itself when it has no markup, else a copy with the markup drawn in, made for dragging out
  // and removed at the next launch; none when that copy cannot be made.
  virtual Task<std::optional<std::filesystem::path>> dragFile(std::filesystem::path file) = 0;
};

}  // namespace quorvel
