#pragma once
// What the shot preview reports after a Copy, a Move to Trash or a Show in the file manager that nothing
// carried out, and the key of the text the interface shows for it in the string table "Capture".
#include <string_view>

#include "CaptureBar/Shots/ShotTrashError.h"

namespace quorvel {

struct ShotPreviewNotice {
  enum class Kind { copied, copyFailed, trashFailed, revealFailed };
  Kind kind = Kind::copied;
  // For trashFailed.
  ShotTrashError trashError;

  static ShotPreviewNotice copied() { return {Kind::copied, {}}; }
  static ShotPreviewNotice copyFailed() { return {Kind::copyFailed, {}}; }
  static ShotPreviewNotice trashFailed(ShotTrashError error) { return {Kind::trashFailed, error}; }
  static ShotPreviewNotice revealFailed() { return {Kind::revealFailed, {}}; }

  // "capture.preview.notice.copied" and so on; the key of a trash failure with a code ends in "%lld",
  // which the interface fills with trashError.code.
  std::string_view textKey() const;

  bool operator==(const ShotPreviewNotice&) const = default;
};

}  // namespace quorvel
