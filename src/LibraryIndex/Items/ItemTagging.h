#pragma once
// A library item's identity written onto the captured file (or series folder) itself, so that the
// file keeps its item identifier when it is moved or renamed inside the library.
//
// On disk the tag is the identifier's upper-case canonical text, exactly 36 bytes of UTF-8 with no
// terminating zero. Conformers may be called from any thread, and from several at once.
#include <filesystem>
#include <optional>

#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

class ItemTagging {
 public:
  virtual ~ItemTagging() = default;

  // The identifier the file carries; absent when it carries none that can be read (missing file,
  // no tag, no tag support, refused read, a value that is not a canonical identifier). Never fails.
  virtual std::optional<Uuid> itemID(const std::filesystem::path& file) const = 0;

  // Stores the identifier on the file, replacing any earlier one. True when it was stored; every
  // failure is only false, logs nothing and leaves the file as it was.
  virtual bool setItemID(const Uuid& id, const std::filesystem::path& file) = 0;
};

}  // namespace quorvel
