#pragma once
// The pointer gesture in progress in the markup editor. `engaged` turns true, for good, once the
// pointer has travelled the engage distance from the press.
#include <variant>

#include "Markup/Document/MarkupAnnotation.h"
#include "Markup/Document/MarkupDocument.h"
#include "Markup/Geometry/MarkupHandle.h"
#include "Markup/Geometry/MarkupPoint.h"
#include "Markup/Geometry/MarkupRect.h"

namespace quorvel::MarkupEditorGesture {

struct None {};

// A new annotation drawn from `start`; the shape lives in the gesture's draft.
struct Drawing {
  MarkupPoint start;
  bool engaged = false;
};

// `before` is the document at the press, recorded as one undo step when the gesture ends. `edits`: a
// click without a drag starts editing the text.
struct Moving {
  MarkupAnnotation original;
  MarkupPoint from;
  MarkupDocument before;
  bool engaged = false;
  bool edits = false;
};

struct Resizing {
  MarkupAnnotation original;
  MarkupHandle handle = MarkupHandle::topLeft;
  MarkupPoint from;
  MarkupDocument before;
  bool engaged = false;
};

struct CropDrawing {
  MarkupPoint start;
  MarkupRect before;
};

struct CropMoving {
  MarkupRect original;
  MarkupPoint from;
};

struct CropResizing {
  MarkupRect original;
  MarkupHandle handle = MarkupHandle::topLeft;
};

using Gesture = std::variant<None, Drawing, Moving, Resizing, CropDrawing, CropMoving, CropResizing>;

}  // namespace quorvel::MarkupEditorGesture
