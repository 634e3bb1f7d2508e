#pragma once
// Why a markup document or a flattened picture could not be stored.
#include <cstdint>
#include <string>

namespace quorvel {

struct MarkupStoreError {
  enum class Kind {
    failed,        // the errno value `code`
    diskFull,      // ENOSPC or EDQUOT
    notPermitted,  // EPERM, EACCES or EROFS
    pictureGone,   // the picture the document belongs to is no longer there
  };
  Kind kind = Kind::failed;
  std::int64_t code = 0;

  static MarkupStoreError failed(std::int64_t code) { return {Kind::failed, code}; }
  static MarkupStoreError diskFull() { return {Kind::diskFull, 0}; }
  static MarkupStoreError notPermitted() { return {Kind::notPermitted, 0}; }
  static MarkupStoreError pictureGone() { return {Kind::pictureGone, 0}; }
  // EPERM, EACCES, EROFS: not permitted; ENOSPC, EDQUOT: disk full; any other errno: failed.
  static MarkupStoreError fromErrno(int error);

  // The reason number of the log: 1 disk full, 2 not permitted, 3 picture gone, a failure's own code
  // (4 for code 0). A failure whose code is 1, 2 or 3 therefore logs like the named case.
  std::int64_t logCode() const;
  std::string reason() const;

  bool operator==(const MarkupStoreError&) const = default;
};

}  // namespace quorvel
