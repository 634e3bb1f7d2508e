/*
 * Maps a notice to its string table key, looking at trashError only for a failed move to the
 * trash; the number itself is never put into the key.
 */
#include "CaptureBar/Shots/ShotPreviewNotice.h"

namespace quorvel {

std::string_view ShotPreviewNotice::textKey() const {
  switch (kind) {
    case Kind::copied:
      return "capture.preview.notice.copied";
    case Kind::copyFailed:
      return "capture.preview.notice.copyFailed";
    case Kind::revealFailed:
      return "capture.preview.notice.revealFailed";
    case Kind::trashFailed:
      switch (trashError.kind) {
        case ShotTrashError::Kind::missing:
          return "capture.preview.notice.trashMissing";
        case ShotTrashError::Kind::notPermitted:
          return "capture.preview.notice.trashNotPermitted";
        case ShotTrashError::Kind::failed:
          return "capture.preview.notice.trashFailed %lld";
      }
  }
  // Reached only if kind or trashError.kind holds a value outside its enumerators.
  return "capture.preview.notice.trashFailed %lld";
}

}  // namespace quorvel
