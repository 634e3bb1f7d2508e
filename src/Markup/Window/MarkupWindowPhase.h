#pragma once
// What the markup window shows: no picture, a picture being opened, one being edited, or the reason
// the picture could not be opened.
#include "Markup/Pictures/MarkupPictureError.h"

namespace quorvel {

struct MarkupWindowPhase {
  enum class Kind { failed, empty, opening, editing };
  Kind kind = Kind::empty;
  // Only for `failed`.
  MarkupPictureError error = MarkupPictureError::missing;

  static MarkupWindowPhase failed(MarkupPictureError error) { return {Kind::failed, error}; }
  static MarkupWindowPhase empty() { return {Kind::empty, MarkupPictureError::missing}; }
  static MarkupWindowPhase opening() { return {Kind::opening, MarkupPictureError::missing}; }
  static MarkupWindowPhase editing() { return {Kind::editing, MarkupPictureError::missing}; }

  bool operator==(const MarkupWindowPhase&) const = default;
};

}  // namespace quorvel
