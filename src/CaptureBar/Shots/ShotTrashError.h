#pragma once
// Why a saved screenshot could not be moved to the trash.
#include <cstdint>
#include <string>

namespace quorvel {

struct ShotTrashError {
  enum class Kind {
    failed,        // the move failed with the errno value `code`
    missing,       // the file is no longer there
    notPermitted,  // no permission to move the file, or a read-only file system
  };
  Kind kind = Kind::failed;
  std::int64_t code = 0;

  static ShotTrashError failed(std::int64_t code) { return {Kind::failed, code}; }
  static ShotTrashError missing() { return {Kind::missing, 0}; }
  static ShotTrashError notPermitted() { return {Kind::notPermitted, 0}; }

  std::string reason() const;
  bool operator==(const ShotTrashError&) const = default;
};

}  // namespace quorvel
