#pragma once
// The crop being edited while the markup editor's crop tool is chosen: a rectangle in picture pixels
// that the editor applies to the document, or drops, when the tool is left, and the tool to go back to
// then. Every edit is a valid crop: whole pixels inside the picture, at least `minimumSide` a side (the
// whole side on a smaller picture); a change that would give anything else is not taken.
//
// Lives on the main executor; tells the editor's observers when the edit changes.
#include <optional>
#include <vector>

#include "Markup/Editor/MarkupEditorGesture.h"
#include "Markup/Editor/MarkupHandlePlace.h"
#include "Markup/Editor/MarkupTool.h"
#include "Markup/Geometry/MarkupDirection.h"
#include "Markup/Geometry/MarkupPixelRect.h"
#include "Markup/Geometry/MarkupPixelSize.h"
#include "Markup/Geometry/MarkupPoint.h"
#include "Markup/Geometry/MarkupRect.h"
#include "QuorvelCore/Concurrency/Observers.h"

namespace quorvel {

class MarkupCropSession {
 public:
  // The smallest crop side in picture pixels.
  static constexpr double minimumSide = 8.0;

  MarkupCropSession(MarkupPixelSize picture, const Observers& observers);

  // Observed.
  const std::optional<MarkupRect>& edit() const { return edit_; }
  // Unobserved: the tool chosen before the crop tool.
  MarkupTool toolBefore() const { return toolBefore_; }

  void begin(const MarkupRect& rect, MarkupTool toolBefore);
  void reset(const MarkupRect& rect);
  // For a caller that tells the observers itself.
  void resetWithoutTelling(const MarkupRect& rect) { edit_ = rect; }
  void end();

  // The rectangle as a valid crop; none when it cannot be one.
  std::optional<MarkupRect> valid(const MarkupRect& rect) const;
  // What the edit makes of the document's crop: none for the whole picture or without an edit.
  std::optional<MarkupPixelRect> crop() const;
  std::vector<MarkupHandlePlace> handles() const;
  // Moves the edit, or grows or shrinks it from its origin, by `distance` pixels, inside the picture.
  void nudge(MarkupDirection direction, double distance, bool resize);

  // The gesture a press starts: a handle within `reach` resizes, a press inside moves, one outside
  // draws a new rectangle. None without an edit.
  MarkupEditorGesture::Gesture press(const MarkupPoint& point, double reach) const;
  // A new rectangle is drawn only once the pointer is `engage` pixels from the press; other gestures
  // are not the crop's and change nothing.
  void drag(const MarkupEditorGesture::Gesture& gesture, const MarkupPoint& point, double engage);
  // Puts the edit back as it was at the press.
  void cancel(const MarkupEditorGesture::Gesture& gesture);

 private:
  MarkupRect bounds() const { return picture_.bounds(); }
  void take(const MarkupRect& wanted);

  const MarkupPixelSize picture_;
  const Observers& observers_;
  std::optional<MarkupRect> edit_;
  MarkupTool toolBefore_ = MarkupTool::arrow;
};

}  // namespace quorvel
