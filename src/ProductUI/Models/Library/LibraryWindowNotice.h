#pragma once
// The short notice the library window shows after a command.
#include <cstdint>

#include "ProductUI/Models/Library/LibraryTrashError.h"

namespace quorvel {

struct LibraryWindowNotice {
  enum class Kind {
    copied,       // `count` items were copied
    trashFailed,  // of `asked` items, `failed` stayed; `reason` is the first failure
    copyFailed,
    revealFailed,  // nothing showed the files in the file manager
  };
  Kind kind = Kind::copied;
  std::int64_t count = 0;
  std::int64_t failed = 0;
  std::int64_t asked = 0;
  LibraryTrashError reason;

  static LibraryWindowNotice copied(std::int64_t count) { return {Kind::copied, count, 0, 0, {}}; }
  static LibraryWindowNotice trashFailed(std::int64_t failed, std::int64_t asked, LibraryTrashError reason) {
    return {Kind::trashFailed, 0, failed, asked, reason};
  }
  static LibraryWindowNotice copyFailed() { return {Kind::copyFailed, 0, 0, 0, {}}; }
  static LibraryWindowNotice revealFailed() { return {Kind::revealFailed, 0, 0, 0, {}}; }

  bool operator==(const LibraryWindowNotice&) const = default;
};

}  // namespace quorvel
