#pragma once
// Why moving a library file to the trash failed.
#include <cstdint>

namespace quorvel {

struct LibraryTrashError {
  enum class Kind {
    failed,        // the move failed with the errno value `code`
    missing,       // the file is not there any more
    notPermitted,  // the system refused the move for lack of permission
  };
  Kind kind = Kind::failed;
  std::int64_t code = 0;

  static LibraryTrashError failed(std::int64_t code) { return {Kind::failed, code}; }
  static LibraryTrashError missing() { return {Kind::missing, 0}; }
  static LibraryTrashError notPermitted() { return {Kind::notPermitted, 0}; }

  bool operator==(const LibraryTrashError&) const = default;
};

}  // namespace quorvel
