#pragma once
// The passing notice of the markup window after a save, a copy, a hand-out file or a share.
#include "Markup/Pictures/MarkupExportError.h"

namespace quorvel {

struct MarkupWindowNotice {
  enum class Kind {
    saveFailed,    // writing a copy failed with `error`
    handOnFailed,  // making the file to share or drag out failed with `error`
    copied,
    copyFailed,
    saved,
    savedOntoOriginal,  // the place chosen for the copy is the picture's own file, so nothing was written
    shareFailed,        // nothing took the picture's file to offer it to other applications
  };
  Kind kind = Kind::copied;
  MarkupExportError error;

  static MarkupWindowNotice saveFailed(MarkupExportError error) { return {Kind::saveFailed, error}; }
  static MarkupWindowNotice handOnFailed(MarkupExportError error) { return {Kind::handOnFailed, error}; }
  static MarkupWindowNotice copied() { return {Kind::copied, {}}; }
  static MarkupWindowNotice copyFailed() { return {Kind::copyFailed, {}}; }
  static MarkupWindowNotice saved() { return {Kind::saved, {}}; }
  static MarkupWindowNotice savedOntoOriginal() { return {Kind::savedOntoOriginal, {}}; }
  static MarkupWindowNotice shareFailed() { return {Kind::shareFailed, {}}; }

  bool operator==(const MarkupWindowNotice&) const = default;
};

}  // namespace quorvel
