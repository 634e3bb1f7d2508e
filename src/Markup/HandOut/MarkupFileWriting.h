#pragma once
// Writes flattened pictures: saved copies and the temporary files of a drag-out. Callable from any thread.
#include <filesystem>
#include <string>
#include <string_view>

#include "Markup/Store/MarkupStoreError.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class MarkupFileWriting {
 public:
  virtual ~MarkupFileWriting() = default;

  virtual Expected<void, MarkupStoreError> write(const std::string& bytes, const std::filesystem::path& file) = 0;
  // Where a new drag-out file of that name goes.
  virtual std::filesystem::path dragFile(std::string_view name) = 0;
  // Never fails; anything that is not a drag-out file is left alone.
  virtual void removeDragFile(const std::filesystem::path& file) = 0;
};

}  // namespace quorvel
