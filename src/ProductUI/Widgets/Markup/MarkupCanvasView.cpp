/*
 * Draws the picture, its annotations and the overlay, and passes pointer and zoom input to the
 * window model. A new state enters through present(), which compares it with the held one, fits
 * and scrolls the widget, asks for a repaint and brings the text entry in line; paintEvent() later
 * draws from what was stored. Three kinds of coordinates meet here: picture pixels, the canvas
 * points the model takes, and view points, which are canvas points plus offset(). After reset()
 * only the background is painted until the next present().
 */
#include "ProductUI/Widgets/Markup/MarkupCanvasView.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

#include "Markup/Canvas/MarkupCanvasCentring.h"
#include "Markup/Render/MarkupDrawingLimits.h"
#include "Markup/Render/MarkupTextLayout.h"
#include "Markup/Window/MarkupWindowModel.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Markup/MarkupCanvasOverlay.h"
#include "ProductUI/Widgets/Markup/MarkupTextEditView.h"
#include "ProductUI/Widgets/Panels/PointerPosition.h"

namespace quorvel {
namespace {

using Palette::Token;

// A Ctrl+wheel notch zooms as a small pinch does.
constexpr double wheelNotchZoom = 1.1;
// Qt reports wheel turns in eighths of a degree, and a common wheel turns 15 degrees a notch: 15 *
// 8 = 120.
constexpr double wheelNotch = 120;
// Around the text being typed, the box leaves this much room.
constexpr double textBoxMarginX = 4;
constexpr double textBoxMarginY = 3;
// The selection box lies this far outside the selection's frame.
constexpr double selectionBoxMargin = 3;
// What a repaint in parts adds around each changed rectangle, in points: the frame box's and the
// handles' lines and their antialiased edges, and the rounding of picture pixels to points.
constexpr double overlayLineReach = 2.5;
constexpr double handleReach = MarkupCanvasOverlay::handleSide / 2 + overlayLineReach;
constexpr double repaintSlack = 2;

// Documents may hold any double: every one that becomes a widget coordinate is held to the range a
// widget takes first.
int canvasInt(double value) {
  // NaN would pass through the clamp unchanged, and rounding it has no defined result.
  if (std::isnan(value)) return 0;
  return int(std::lround(std::clamp(value, -double(QWIDGETSIZE_MAX), double(QWIDGETSIZE_MAX))));
}

// Rounds up so that no fraction of the content is cut off: 300.2 gives 301. The negated test sends
// NaN to 0 along with zero and negative sizes.
int canvasSide(double value) {
  if (!(value > 0)) return 0;
  return int(std::ceil(std::min(value, double(QWIDGETSIZE_MAX))));
}

// There is no default case, so the compiler can warn when a tool is added and not listed here.
Qt::CursorShape toolCursor(MarkupTool tool) {
  switch (tool) {
    case MarkupTool::select:
      return Qt::ArrowCursor;
    case MarkupTool::text:
      return Qt::IBeamCursor;
    case MarkupTool::crop:
    case MarkupTool::arrow:
    case MarkupTool::box:
    case MarkupTool::highlighter:
    case MarkupTool::pixelate:
      break;
  }
  return Qt::CrossCursor;
}

Token inkToken(MarkupColor color) {
  switch (color) {
    case MarkupColor::red:
      return Token::markupRed;
    case MarkupColor::orange:
      return Token::markupOrange;
    case MarkupColor::yellow:
      return Token::markupYellow;
    case MarkupColor::green:
      return Token::markupGreen;
    case MarkupColor::blue:
      return Token::markupBlue;
    case MarkupColor::black:
      return Token::markupBlack;
    case MarkupColor::white:
      return Token::markupWhite;
  }
  return Token::markupRed;
}

// A document's NaN or far-off value gives an overlay that is not drawn.
bool overlayDrawable(const QPointF& point) {
  return MarkupDrawingLimits::isDrawable(point.x()) && MarkupDrawingLimits::isDrawable(point.y());
}

// Two opposite corners hold the coordinates of all four edges, so testing them covers the
// rectangle.
bool overlayDrawable(const QRectF& rect) { return overlayDrawable(rect.topLeft()) && overlayDrawable(rect.bottomRight()); }

// Any widget that accepts input methods counts as a text field here.
bool takesText(const QWidget* widget) { return widget != nullptr && widget->testAttribute(Qt::WA_InputMethodEnabled); }

}  // namespace

MarkupCanvasView::MarkupCanvasView(Executor& mainExecutor, std::shared_ptr<MarkupWindowModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), reduced_(mainExecutor, [this] { update(); }) {
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, moves with no button held would not arrive and the cursor could not follow
  // the tool and the picture's edge.
  setMouseTracking(true);
  setAttribute(Qt::WA_AcceptTouchEvents, false);
  resize(0, 0);
}

MarkupCanvasView::~MarkupCanvasView() = default;

// A scroll area holds its widget inside a viewport, so it is the parent's parent. Null when the
// canvas stands elsewhere; callers then skip scrolling or treat the whole widget as visible.
QAbstractScrollArea* MarkupCanvasView::scrollArea() const {
  return parentWidget() != nullptr ? qobject_cast<QAbstractScrollArea*>(parentWidget()->parentWidget()) : nullptr;
}

// Geometry

MarkupSize MarkupCanvasView::contentSize() const { return state_ ? state_->layout.contentSize() : MarkupSize{}; }

// Depends on the widget's present size as well as the state, so a view point worked out before
// fitFrame() may be wrong after it.
QPointF MarkupCanvasView::offset() const {
  if (!state_) return {};
  const MarkupPoint centring = MarkupCanvasCentring::offset({double(width()), double(height())}, contentSize());
  return {centring.x, centring.y};
}

QPointF MarkupCanvasView::viewPoint(const MarkupPoint& picturePoint) const {
  if (!state_) return {};
  const MarkupPoint canvas = state_->layout.canvasPoint(picturePoint);
  return QPointF(canvas.x, canvas.y) + offset();
}

QRectF MarkupCanvasView::viewRect(const MarkupRect& pictureRect) const {
  if (!state_) return {};
  const MarkupRect canvas = state_->layout.canvasRect(pictureRect);
  return QRectF(QPointF(canvas.x, canvas.y) + offset(), QSizeF(canvas.width, canvas.height));
}

QRectF MarkupCanvasView::viewRect(const QRectF& pictureRect) const {
  return viewRect(MarkupRect{pictureRect.x(), pictureRect.y(), pictureRect.width(), pictureRect.height()});
}

QRectF MarkupCanvasView::pictureRect() const { return state_ ? viewRect(state_->layout.visible) : QRectF(); }

// Stops at canvas points, the inverse of adding offset(); the layout's step to picture pixels is
// not taken here.
MarkupPoint MarkupCanvasView::canvasPoint(const QPointF& viewPoint) const {
  const QPointF canvas = viewPoint - offset();
  return {canvas.x(), canvas.y()};
}

// Scrolling gives the canvas a negative position in the viewport. At (-120, -40) with a room of
// 400 by 300, the visible part runs from (120, 40) to (520, 340).
QRectF MarkupCanvasView::visibleArea() const {
  if (scrollArea() == nullptr) return QRectF(rect());
  return QRectF(QPointF(-x(), -y()), QSizeF(room_));
}

// Updating

void MarkupCanvasView::present(const MarkupOriginal& original, const MarkupRenderer& renderer,
                               const MarkupCanvasState& state) {
  // Both stay empty for another picture, which is therefore repainted whole and not scrolled to an
  // anchor.
  std::optional<MarkupPoint> anchor;
  std::optional<QRegion> changed;
  if (original_ && original_->image == original.image) {
    if (state_ && *state_ == state) return;
    // Has to run before state_ is replaced, since it compares against the held state. The layouts
    // are equal, so the held one also places the new state's parts correctly.
    if (state_ && state_->layout == state.layout) changed = changedArea(state);
    if (state_ && state_->layout.factor != state.layout.factor) {
      // The point to keep in the middle is read with the old layout, offset and scroll position,
      // all of which are about to change.
      const QPointF centre = visibleArea().center();
      const QPointF held = offset();
      anchor = MarkupCanvasCentring::anchor(state_->layout, {held.x(), held.y()}, {centre.x(), centre.y()});
    }
  }
  original_ = original;
  renderer_ = renderer;
  state_ = state;
  // Resizing comes before scrolling: a scroll bar cuts values to its range, and the range follows
  // the canvas's size.
  fitFrame();
  if (anchor) {
    const QPointF now = offset();
    const QSizeF visible = visibleArea().size();
    scrollTo(MarkupCanvasCentring::anchoredScroll(state.layout, {now.x(), now.y()}, *anchor,
                                                  {visible.width(), visible.height()}));
  }
  if (changed) {
    update(*changed);
  } else {
    update();
  }
  // The tool may have changed while the pointer stood still.
  updateCursor();
  synchroniseTextView();
  announce(state.summary);
}

// Annotations are drawn in order, so a pixel that no differing annotation reaches shows the same
// stack in both documents: what lies between their common beginning and their common end is redrawn.
std::optional<QRegion> MarkupCanvasView::changedArea(const MarkupCanvasState& now) const {
  const MarkupCanvasState& held = *state_;
  // overlayArea() does not cover the box around the text entry, so a text entry on either side
  // means a full repaint.
  if (held.textEdit || now.textEdit || textView_) return std::nullopt;
  const MarkupDocument& before = held.document;
  const MarkupDocument& after = now.document;
  if (before.picture != after.picture || before.crop != after.crop) return std::nullopt;
  const std::vector<MarkupAnnotation>& old = before.annotations;
  const std::vector<MarkupAnnotation>& made = after.annotations;
  const std::size_t shorter = std::min(old.size(), made.size());
  // From A B C D to A X C D, first becomes 1 and last becomes 2, so only B and X are measured.
  std::size_t first = 0;
  while (first < shorter && old[first] == made[first]) ++first;
  // The end is searched only in what the common beginning left over, so no annotation counts in
  // both. From A A to A A A, first is 2 and last is 0, and just the third A is redrawn.
  std::size_t last = 0;
  while (last < shorter - first && old[old.size() - 1 - last] == made[made.size() - 1 - last]) ++last;
  const QRectF picture = pictureRect();
  // The old overlay's place needs repainting to erase it and the new one's to show it; the same
  // goes for the old and new annotations below.
  QRegion area = overlayArea(held).united(overlayArea(now));
  const auto add = [&](const std::vector<MarkupAnnotation>& annotations) {
    for (std::size_t index = first; index < annotations.size() - last; ++index) {
      const std::optional<QRectF> reached = renderer_->reach(annotations[index], after.picture);
      if (!reached) continue;
      // Annotations show only over the picture, so whatever reaches beyond it needs no repaint.
      const QRectF shown = viewRect(*reached).intersected(picture);
      if (shown.isEmpty()) continue;
      area += shown.adjusted(-repaintSlack, -repaintSlack, repaintSlack, repaintSlack).toAlignedRect();
    }
  };
  add(old);
  add(made);
  return area;
}

QRegion MarkupCanvasView::overlayArea(const MarkupCanvasState& state) const {
  QRegion area;
  const auto addHandles = [&](const std::vector<MarkupHandlePlace>& places) {
    for (const MarkupHandlePlace& place : places) {
      const QPointF point = viewPoint(place.point);
      if (!overlayDrawable(point)) continue;
      area += QRectF(point, QSizeF()).adjusted(-handleReach, -handleReach, handleReach, handleReach).toAlignedRect();
    }
  };
  const auto addBox = [&](const MarkupRect& rect, double margin) {
    const QRectF box = viewRect(rect);
    if (!overlayDrawable(box)) return;
    // For a selection this is 3 + 2.5 + 2 = 7.5 points around the frame, for a crop 4.5.
    const double reach = margin + overlayLineReach + repaintSlack;
    area += box.normalized().adjusted(-reach, -reach, reach, reach).toAlignedRect();
  };
  // Crop goes before selection, as in paintOverlay(). The two must agree, or parts painted there
  // would be left behind on a partial repaint.
  if (state.cropEdit) {
    addBox(*state.cropEdit, 0);
    addHandles(state.cropHandles);
  } else if (state.selectionFrame) {
    addBox(*state.selectionFrame, selectionBoxMargin);
    addHandles(state.selectionHandles);
  }
  return area;
}

// The room, the widget's size and the model are left as they are. With announced_ empty, the next
// summary is recorded without an alert.
void MarkupCanvasView::reset() {
  dropTextView();
  state_.reset();
  original_.reset();
  renderer_.reset();
  announced_.reset();
  reduced_.clear();
  frame_ = QImage();
  unsetCursor();
  update();
}

// The room is kept even while there is no state, because the next present() sizes the canvas from
// it.
void MarkupCanvasView::setRoom(QSize room) {
  if (room == room_) return;
  room_ = room;
  fitFrame();
}

void MarkupCanvasView::fitFrame() {
  if (!state_) return;
  const MarkupSize content = contentSize();
  // Each side takes the larger of room and content: a room of 400 by 300 and content of 600.4 by
  // 200 give 601 by 300.
  const QSize wanted(std::max(room_.width(), canvasSide(content.width)),
                     std::max(room_.height(), canvasSide(content.height)));
  if (wanted == size()) return;
  resize(wanted);
  update();
  // A new size changes offset(), and with it the place of the text entry.
  placeTextView();
}

void MarkupCanvasView::scrollTo(const MarkupPoint& topLeft) {
  QAbstractScrollArea* area = scrollArea();
  if (area == nullptr) return;
  area->horizontalScrollBar()->setValue(canvasInt(topLeft.x));
  area->verticalScrollBar()->setValue(canvasInt(topLeft.y));
}

// The first summary is only recorded. A different one raises an alert if the canvas is visible; a
// change while it is hidden is recorded too and not told later.
void MarkupCanvasView::announce(const std::string& summary) {
  if (announced_ && *announced_ != summary && isVisible()) {
    ++announcements_;
    // Sent for the scroll area, because the canvas itself is not in the accessibility tree.
    QAccessibleEvent alert(scrollArea() != nullptr ? static_cast<QWidget*>(scrollArea()) : this,
                           QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
  }
  announced_ = summary;
}

// Cursor

Qt::CursorShape MarkupCanvasView::cursorAt(const QPointF& viewPoint) const {
  if (!state_) return Qt::ArrowCursor;
  const QRectF area = pictureRect().adjusted(-cursorMargin, -cursorMargin, cursorMargin, cursorMargin);
  return area.contains(viewPoint) ? toolCursor(state_->tool) : Qt::ArrowCursor;
}

void MarkupCanvasView::updateCursor() {
  if (!pointer_) return;
  const Qt::CursorShape shape = cursorAt(*pointer_);
  if (cursor().shape() != shape) setCursor(shape);
}

// Input

void MarkupCanvasView::press(QMouseEvent* event, int clickCount) {
  // An ignored event goes on to the parent widget.
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  pointer_ = positionToThePixel(*event, *this);
  // Taking the focus while a text is typed would pull it from the field before the model has seen
  // the press.
  if (!textView_) setFocus(Qt::MouseFocusReason);
  model_->pointerDown(canvasPoint(*pointer_), clickCount);
}

void MarkupCanvasView::mousePressEvent(QMouseEvent* event) { press(event, 1); }

// Qt tells the second press of a double click apart; the model counts the clicks itself.
void MarkupCanvasView::mouseDoubleClickEvent(QMouseEvent* event) { press(event, 2); }

void MarkupCanvasView::mouseMoveEvent(QMouseEvent* event) {
  // With the left button up, a move only updates the cursor, even if another button is held.
  if (!(event->buttons() & Qt::LeftButton)) {
    pointer_ = event->position();
    updateCursor();
    return;
  }
  pointer_ = positionToThePixel(*event, *this);
  // The model gets the point before any scrolling, which moves the canvas under the pointer and
  // makes this view point out of date.
  model_->pointerDragged(canvasPoint(*pointer_));
  autoscroll(*pointer_);
}

void MarkupCanvasView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  pointer_ = positionToThePixel(*event, *this);
  model_->pointerUp(canvasPoint(*pointer_));
}

// A drag past the visible edge scrolls by as far as the pointer is beyond it.
void MarkupCanvasView::autoscroll(const QPointF& viewPoint) {
  QAbstractScrollArea* area = scrollArea();
  if (area == nullptr) return;
  const QRectF visible = visibleArea();
  // The signed distance outside the range, 0 within it. For a range of 120 to 520, 535 gives 15,
  // 110 gives -10 and 300 gives 0.
  const auto beyond = [](double value, double low, double high) {
    return value < low ? value - low : value > high ? value - high : 0.0;
  };
  const double dx = beyond(viewPoint.x(), visible.left(), visible.right());
  const double dy = beyond(viewPoint.y(), visible.top(), visible.bottom());
  if (dx != 0) area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->value() + canvasInt(dx));
  if (dy != 0) area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + canvasInt(dy));
}

void MarkupCanvasView::wheelEvent(QWheelEvent* event) {
  // Without Ctrl the event is left to the scroll area, which scrolls.
  if (!(event->modifiers() & Qt::ControlModifier)) {
    event->ignore();
    return;
  }
  event->accept();
  // An angle of 240 is two notches and zooms by 1.1 * 1.1 = 1.21; -120 divides by 1.1, so a notch
  // back undoes a notch forward. Finer steps give fractions of a notch.
  const double notches = event->angleDelta().y() / wheelNotch;
  if (notches != 0) model_->magnify(std::pow(wheelNotchZoom, notches));
}

bool MarkupCanvasView::event(QEvent* event) {
  if (event->type() == QEvent::NativeGesture) {
    const auto* gesture = static_cast<QNativeGestureEvent*>(event);
    if (gesture->gestureType() == Qt::ZoomNativeGesture) {
      // The gesture's value is the change since the last event: 0.05 zooms by 1.05.
      model_->magnify(1 + gesture->value());
      event->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

// The canvas takes the keyboard when it appears, unless a text field has it; the text being typed
// keeps it.
void MarkupCanvasView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (textView_) {
    textView_->setFocus(Qt::OtherFocusReason);
  } else if (!takesText(window()->focusWidget())) {
    setFocus(Qt::OtherFocusReason);
  }
}

// Drawing

void MarkupCanvasView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // Automatic background filling is off for this widget, so the exposed part is filled here, also
  // when there is no picture to draw.
  painter.fillRect(event->rect(), Palette::color(Token::window));
  if (!state_ || !original_ || !renderer_ || !original_->image) return;
  const QRectF picture = pictureRect();
  // Written as negations so that a NaN side is turned away as well.
  if (!(picture.width() > 0) || !(picture.height() > 0)) return;
  paintPicture(painter, picture.intersected(QRectF(event->rect())));
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(Palette::color(Token::hairline), 1));
  painter.setBrush(Qt::NoBrush);
  // Moves the line's centre half a point outward, so that it lies just outside the picture: with
  // the left edge at 100, it covers 99 to 100.
  painter.drawRect(picture.adjusted(-0.5, -0.5, 0.5, 0.5));
  paintOverlay(painter, picture);
}

// Only the exposed part is drawn: at 800 % the picture is many times larger than the view. It is drawn
// into a frame of the part of the picture the scroll area shows, which a drag leaves as it is: the
// layers the renderer keeps for that frame serve every step, the renderer leaves out what does not
// reach the exposed part, and it multiplies highlighter strokes straight into the frame's pixels.
void MarkupCanvasView::paintPicture(QPainter& painter, const QRectF& exposed) {
  const MarkupCanvasLayout& layout = state_->layout;
  const double perPoint = layout.pixelsPerPoint();
  const QImage& image = *original_->image;
  const QRectF picture = pictureRect();
  // Taken from the scroll position and not from the exposed part, so small repaints keep the
  // frame's size.
  const QRect shown = picture.intersected(visibleArea()).toAlignedRect();
  const QRect drawn = exposed.toAlignedRect().intersected(shown);
  if (drawn.isEmpty()) return;
  const double ratio = devicePixelRatioF();
  // Rounded up so that a fractional display scale still covers the last point: 301 points at 1.5
  // need 451.5, so 452 pixels.
  const QSize pixels(int(std::ceil(shown.width() * ratio)), int(std::ceil(shown.height() * ratio)));
  // A frame of the right size is reused without clearing. Pixels left from an earlier position do
  // not matter, since only the drawn part is overwritten and copied out.
  if (frame_.size() != pixels || frame_.devicePixelRatio() != ratio) {
    // Opaque: the window's colour lies beneath the picture.
    frame_ = QImage(pixels, QImage::Format_RGB32);
    frame_.setDevicePixelRatio(ratio);
  }
  {
    // The inner block ends this painter before the frame is itself drawn to the widget.
    QPainter onFrame(&frame_);
    onFrame.translate(-shown.topLeft());
    // Set while the painter still works in view points, before the scaling to picture pixels
    // below.
    onFrame.setClipRect(drawn);
    // What shows through a picture with alpha.
    onFrame.fillRect(drawn, Palette::color(Token::window));
    // Read from the last step back, these take a picture pixel to the frame. With 2 pixels a
    // point, the visible part starting at pixel 100, the picture at view point 50 and the shown
    // part at 60, pixel 300 lands at (300 - 100) / 2 + 50 - 60 = 90.
    onFrame.translate(picture.topLeft());
    onFrame.scale(1 / perPoint, 1 / perPoint);
    onFrame.translate(-layout.visible.x, -layout.visible.y);
    // In the frame's points; an annotation just outside still has its antialiased edge, one device
    // pixel, inside.
    const QRectF needed =
        onFrame.transform().inverted().mapRect(QRectF(drawn.translated(-shown.topLeft())).adjusted(-1, -1, 1, 1));
    // Above a factor of 1 the picture is drawn without smoothing, which keeps the edges of its
    // pixels sharp.
    const bool smooth = layout.factor <= 1;
    onFrame.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    // Device pixels per picture pixel: below one, a reduced copy draws smoother and faster.
    const double density = ratio / perPoint;
    const QImage* reduced = nullptr;
    // At a ratio of 1 and 4 pixels a point the density is 0.25, so a 4000 by 3000 picture asks for
    // a copy of 1000 by 750. A very thin picture keeps at least one pixel a side.
    if (smooth && density < 1) {
      const QSize size(std::max(1, int(std::lround(image.width() * density))),
                       std::max(1, int(std::lround(image.height() * density))));
      reduced = reduced_.copy(original_->image, size);
    }
    // Stretched over the full picture's size, so the annotations' picture coordinates fit the
    // reduced copy too. With no copy to hand, the renderer is told to draw the picture itself.
    if (reduced != nullptr) onFrame.drawImage(QRectF(0, 0, image.width(), image.height()), *reduced);
    renderer_->draw(state_->document, image, onFrame, reduced == nullptr, needed);
  }
  // The source rectangle is in the frame's device pixels: at a ratio of 2, a part starting 10
  // points in starts at pixel 20.
  const QRectF from(QPointF(drawn.topLeft() - shown.topLeft()) * ratio, QSizeF(drawn.size()) * ratio);
  painter.drawImage(QRectF(drawn), frame_, from);
}

void MarkupCanvasView::paintOverlay(QPainter& painter, const QRectF& picture) {
  const auto handles = [this](const std::vector<MarkupHandlePlace>& places) {
    std::vector<QPointF> points;
    points.reserve(places.size());
    for (const MarkupHandlePlace& place : places) {
      const QPointF point = viewPoint(place.point);
      if (overlayDrawable(point)) points.push_back(point);
    }
    return points;
  };
  // The first of text entry, crop and selection that applies is drawn, and the others are left
  // out.
  if (textView_) {
    const QRectF field(textView_->geometry());
    MarkupCanvasOverlay::paintFrameBox(
        painter, field.adjusted(-textBoxMarginX, -textBoxMarginY, textBoxMarginX, textBoxMarginY));
  } else if (state_->cropEdit) {
    const QRectF crop = viewRect(*state_->cropEdit);
    if (overlayDrawable(crop)) MarkupCanvasOverlay::paintCrop(painter, picture, crop);
    MarkupCanvasOverlay::paintHandles(painter, handles(state_->cropHandles));
  } else if (state_->selectionFrame) {
    // An arrow shows its tail and head alone.
    const QRectF frame = viewRect(*state_->selectionFrame);
    if (state_->selectionHandles.size() != 2 && overlayDrawable(frame)) {
      MarkupCanvasOverlay::paintFrameBox(
          painter, frame.adjusted(-selectionBoxMargin, -selectionBoxMargin, selectionBoxMargin, selectionBoxMargin));
    }
    MarkupCanvasOverlay::paintHandles(painter, handles(state_->selectionHandles));
  }
}

// The live text entry

MarkupTextEditView* MarkupCanvasView::textView() const { return textView_; }

// Null without a state, without a text edit or when the edited shape is not a text. The pointer
// reaches into state_, so it must not be kept past a change of state.
const MarkupText* MarkupCanvasView::typedText() const {
  if (!state_ || !state_->textEdit) return nullptr;
  return std::get_if<MarkupText>(&state_->textEdit->annotation.shape.value);
}

void MarkupCanvasView::synchroniseTextView() {
  const MarkupText* text = typedText();
  if (text == nullptr) {
    dropTextView();
    return;
  }
  if (!textView_) makeTextView();
  // Brings the text from picture pixels to the canvas's scale: 24 at 2 pixels a point gives 12.
  // Far zoomed out, the size is held at 1 so that the font stays valid.
  const double size = std::max(1.0, text->size / state_->layout.pixelsPerPoint());
  textView_->setFont(MarkupTextLayout::font(size, logicalDpiY()));
  textView_->setInk(Palette::color(inkToken(text->color)));
  const QString typed = QString::fromStdString(state_->textEdit->text);
  // Setting the text again would lose the cursor's place and the undo history, so it happens only
  // when the editor's text differs from the field's.
  if (textView_->toPlainText() != typed) {
    // Keeps textChanged from sending this text back to the editor through typed().
    const QSignalBlocker quiet(textView_);
    textView_->setPlainText(typed);
    textView_->moveCursor(QTextCursor::End);
  }
  placeTextView();
  // While the canvas is hidden the focus is left alone; showEvent() gives it to the field later.
  if (isVisible() && window()->focusWidget() != textView_) textView_->setFocus(Qt::OtherFocusReason);
}

void MarkupCanvasView::makeTextView() {
  textView_ = new MarkupTextEditView(this);
  // The callbacks hold the canvas weakly and do nothing once it is gone.
  const QPointer<MarkupCanvasView> canvas(this);
  textView_->onCommit = [canvas] {
    if (!canvas) return;
    if (const std::shared_ptr<MarkupEditorModel> editor = canvas->model_->editor()) editor->commitText();
  };
  textView_->onCancel = [canvas] {
    if (canvas) canvas->model_->handle(MarkupKey::escape());
  };
  connect(textView_, &QTextEdit::textChanged, this, [this] { typed(); });
  // A child made after its parent is on screen stays hidden until it is shown itself.
  textView_->show();
}

void MarkupCanvasView::placeTextView() {
  const MarkupText* text = typedText();
  if (text == nullptr || !textView_) return;
  const QPointF origin = viewPoint(text->origin);
  textView_->move(canvasInt(origin.x()), canvasInt(origin.y()));
  textView_->fitToText();
  // The box painted around the field moves with it, so its old place has to be repainted too.
  update();
}

// The field may be in the middle of its own key handling when the edit ends: it is hidden at once and
// deleted once control is back in the event loop.
void MarkupCanvasView::dropTextView() {
  if (!textView_) return;
  MarkupTextEditView* leaving = textView_;
  // Cleared before the steps below, so that whatever they set off finds no text entry and a second
  // call returns at once.
  textView_ = nullptr;
  // Read before hide(), which moves the focus away from the field.
  const bool hadFocus = window()->focusWidget() == leaving;
  // Until it is deleted, the field can no longer reach the canvas or the editor.
  disconnect(leaving, nullptr, this, nullptr);
  leaving->onCommit = nullptr;
  leaving->onCancel = nullptr;
  leaving->hide();
  leaving->deleteLater();
  if (hadFocus) setFocus(Qt::OtherFocusReason);
  update();
}

void MarkupCanvasView::typed() {
  if (!textView_) return;
  // The field grows with the text at once, without waiting for a new state.
  textView_->fitToText();
  update();
  if (const std::shared_ptr<MarkupEditorModel> editor = model_->editor()) {
    // When this text comes back in a new state it equals the field's, so synchroniseTextView()
    // leaves the field and its cursor alone.
    editor->typeText(textView_->toPlainText().toStdString());
  }
}

}  // namespace quorvel
