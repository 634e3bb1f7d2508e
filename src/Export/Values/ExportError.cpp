#include "Export/Values/ExportError.h"

#include <cerrno>

namespace quorvel {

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
  // The media library reports a system error as its errno negated; its own codes are tags far below.
  constexpr int largestErrno = 4095;
  if (code < 0 && code >= -largestErrno) return fromPosixCode(-code);
  return failed(code);
}

}  // namespace quorvel
