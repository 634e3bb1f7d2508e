#pragma once
// Why a markup document or a flattened picture could not be stored.
#include <cstdint>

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

  bool operator==(const MarkupStoreError&) const = default;
};

}  // namespace quorvel
