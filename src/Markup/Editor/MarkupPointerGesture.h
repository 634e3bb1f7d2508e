#pragma once
// The pointer gesture in progress in the markup editor and the annotation it is drawing (the draft),
// with what a press or a drag reaches: the annotation under the pointer, the handle near it, and when
// a drag engages. Distances a person perceives are in screen points, turned into picture pixels by
// the window's zoom (`pixelsPerPoint`; zero or less counts as 1).
//
// Lives on the main executor; tells the editor's observers when the draft changes. The editor applies
// what a gesture does to the document.
#include <optional>
#include <span>
#include <utility>
#include <variant>

#include "Markup/Document/MarkupAnnotation.h"
#include "Markup/Document/MarkupDocument.h"
#include "Markup/Document/MarkupTextMeasuring.h"
#include "Markup/Editor/MarkupEditorGesture.h"
#include "Markup/Editor/MarkupStyleSet.h"
#include "Markup/Editor/MarkupTool.h"
#include "Markup/Geometry/MarkupHandle.h"
#include "Markup/Geometry/MarkupPoint.h"
#include "Markup/Geometry/MarkupRect.h"
#include "QuorvelCore/Concurrency/Observers.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

class MarkupPointerGesture {
 public:
  using Gesture = MarkupEditorGesture::Gesture;

  // Where a drag of a drawing gesture got: not yet the engage distance from the press, there for the
  // first time, or drawing since; `none` for another gesture.
  enum class DrawingStep { none, waiting, engaging, drawing };

  explicit MarkupPointerGesture(const Observers& observers) : observers_(observers) {}

  // Unobserved.
  const Gesture& gesture() const { return gesture_; }
  bool idle() const { return std::holds_alternative<MarkupEditorGesture::None>(gesture_); }
  // Observed.
  const std::optional<MarkupAnnotation>& draft() const { return draft_; }

  void start(Gesture gesture) { gesture_ = std::move(gesture); }
  // Ends the gesture and gives it to the caller, which applies or undoes what it did.
  Gesture take() { return std::exchange(gesture_, MarkupEditorGesture::None{}); }

  static double engageDistance(double pixelsPerPoint);
  static double handleReach(double pixelsPerPoint);
  // The topmost of the candidates (bottom first) that the point hits, else the topmost box around it.
  static const MarkupAnnotation* topmostAt(std::span<const MarkupAnnotation* const> candidates,
                                           const MarkupPoint& point, double pixelsPerPoint,
                                           const MarkupTextMeasuring& measurer);
  static bool touches(const MarkupAnnotation& annotation, const MarkupPoint& point, double pixelsPerPoint,
                      const MarkupTextMeasuring& measurer);
  static std::optional<MarkupHandle> grabbedHandle(const MarkupAnnotation& annotation, const MarkupPoint& point,
                                                   double pixelsPerPoint);
  // The document at the press of a move or a resize, to record or to restore; none for other gestures.
  static MarkupDocument* documentBefore(Gesture& gesture);

  DrawingStep follow(const MarkupPoint& current, double pixelsPerPoint);
  // The draft the tool draws from the press to `current`, in the style; a highlighter stroke gains a
  // point once the pointer is a screen point from its last one.
  void draw(MarkupTool tool, const MarkupPoint& current, const MarkupStyleSet& styles, double pixelsPerPoint);
  // The annotation being moved or resized as dragged to `point`, kept inside `visible`; none before the
  // drag engages and for other gestures.
  std::optional<MarkupAnnotation> dragged(const MarkupPoint& point, const MarkupRect& visible, double pixelsPerPoint,
                                          const MarkupTextMeasuring& measurer);
  // Ends a press on a text with the text tool that did not become a drag, giving the text to edit.
  std::optional<Uuid> endTextClick();
  // Ends a drawing gesture that drew nothing (a click), dropping any draft; false for other gestures.
  bool endEmptyDrawing();
  // Drops the draft, giving it when it is big enough to keep.
  std::optional<MarkupAnnotation> takeDraft();
  void dropDraft();

 private:
  std::optional<MarkupAnnotation> updatedDraft(MarkupTool tool, const MarkupPoint& start, const MarkupPoint& current,
                                               const MarkupStyleSet& styles, double pixelsPerPoint) const;

  const Observers& observers_;
  Gesture gesture_;
  std::optional<MarkupAnnotation> draft_;
};

}  // namespace quorvel
