#pragma once
// The markup canvas inside its scroll area: draws the open picture with its annotations at the zoom of
// the state it is given, centred while it is smaller than the visible area, with the selection, crop
// or text box over it; a new state at the same zoom and place repaints only where the annotations or
// the overlay changed, so that a drag over a large picture costs what it moves; turns presses, drags, pinches and Ctrl+wheel into the window model's pointer
// and zoom operations, a press or drag at the device pixel under the pointer at any display scale; shows the tool's cursor over the picture; hosts the live text entry while a
// text is typed; and has the scroll area announce a changed summary. It keeps no editing state: the
// models decide, the canvas draws their latest state.
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

#include "Markup/Pictures/MarkupOriginal.h"
#include "Markup/Render/MarkupRenderer.h"
#include "ProductUI/Widgets/Markup/MarkupCanvasState.h"
#include "ProductUI/Widgets/Markup/MarkupReducedPicture.h"
#include "QuorvelCore/Concurrency/Executor.h"

class QAbstractScrollArea;

namespace quorvel {

class MarkupTextEditView;
class MarkupWindowModel;

class MarkupCanvasView final : public QWidget {
 public:
  MarkupCanvasView(Executor& mainExecutor, std::shared_ptr<MarkupWindowModel> model, QWidget* parent = nullptr);
  ~MarkupCanvasView() override;

  // Brings the canvas to the state; nothing at all for the state it holds over the same picture. A
  // change of zoom over the same picture keeps the picture point at the middle of the visible area.
  void present(const MarkupOriginal& original, const MarkupRenderer& renderer, const MarkupCanvasState& state);
  // Forgets the state, the picture, the summary announced and the text entry, as a canvas just made.
  void reset();
  // The size of the scroll area's visible area; the canvas is never smaller.
  void setRoom(QSize room);

  const std::optional<MarkupCanvasState>& state() const { return state_; }
  // Added to a canvas point (the window model's) to give a view point.
  QPointF offset() const;
  QPointF viewPoint(const MarkupPoint& picturePoint) const;
  QRectF viewRect(const MarkupRect& pictureRect) const;
  // The view rectangle of the visible part of the picture.
  QRectF pictureRect() const;
  // Present exactly while a text is typed.
  MarkupTextEditView* textView() const;
  Qt::CursorShape cursorAt(const QPointF& viewPoint) const;
  int announcements() const { return announcements_; }

  // Beyond the picture's edge, the cursor stays the tool's for this many points.
  static constexpr double cursorMargin = 9;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QAbstractScrollArea* scrollArea() const;
  MarkupSize contentSize() const;
  MarkupPoint canvasPoint(const QPointF& viewPoint) const;
  QRectF viewRect(const QRectF& pictureRect) const;
  // Where the canvas looks different once `now` replaces the held state over the same picture and
  // layout; none when that cannot be told in parts (the text being typed, another document).
  std::optional<QRegion> changedArea(const MarkupCanvasState& now) const;
  // Where the overlay of `state` paints.
  QRegion overlayArea(const MarkupCanvasState& state) const;
  // The part of the canvas the scroll area shows.
  QRectF visibleArea() const;
  void fitFrame();
  void scrollTo(const MarkupPoint& topLeft);
  void press(QMouseEvent* event, int clickCount);
  void autoscroll(const QPointF& viewPoint);
  void updateCursor();
  void paintPicture(QPainter& painter, const QRectF& exposed);
  void paintOverlay(QPainter& painter, const QRectF& picture);
  void announce(const std::string& summary);

  // The live text entry.
  const MarkupText* typedText() const;
  void synchroniseTextView();
  void makeTextView();
  void placeTextView();
  void dropTextView();
  void typed();

  const std::shared_ptr<MarkupWindowModel> model_;
  std::optional<MarkupCanvasState> state_;
  std::optional<MarkupOriginal> original_;
  std::optional<MarkupRenderer> renderer_;
  QSize room_;
  QPointer<MarkupTextEditView> textView_;
  std::optional<std::string> announced_;
  int announcements_ = 0;
  std::optional<QPointF> pointer_;
  MarkupReducedPicture reduced_;
  // The picture and annotations of the part the scroll area shows, as last drawn.
  QImage frame_;
};

}  // namespace quorvel
