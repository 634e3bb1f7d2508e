#include "Export/Values/ExportError.h"

#include <cerrno>
#include <limits>

namespace quorvel {
namespace {

// The media library reports a system error as its errno negated; its own codes are tags far below.
constexpr int largestErrno = 4095;

}  // namespace

ExportError ExportError::fromPosixCode(int error) {
  switch (error) {
    case EPERM:
    case EACCES:
    case EROFS:
      return of(Kind::folderNotWritable);
    case ENOSPC:
    case EDQUOT:
      return of(Kind::diskFull);
    default:
      return failed(error);
  }
}

ExportError ExportError::fromMediaCode(int code) {
  if (code < 0 && code >= -largestErrno) return fromPosixCode(-code);
  return failed(code);
}

std::optional<int> ExportError::mediaCode() const {
  if (kind != Kind::failed) return std::nullopt;
  if (code > 0 && code <= largestErrno) return static_cast<int>(-code);
  if (code < -largestErrno && code >= std::numeric_limits<int>::min()) return static_cast<int>(code);
  return std::nullopt;
}

}  // namespace quorvel
