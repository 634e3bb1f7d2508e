/*
 * Keeps one scene value and paints it. setScene() stores a scene that differs, places the readouts
 * and asks for a repaint; paintEvent() then draws the shading and outlines, the window label and
 * the size label in that order. The magnifier is a child widget, so it appears above all three.
 * The size label's place is worked out before painting, because it depends on the magnifier's
 * rectangle and the view's size, and a resize works it out again. The window label's rectangle is
 * computed afresh whenever it is asked for.
 */
#include "ProductUI/Widgets/CaptureBar/CaptureOverlaySceneView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <utility>

#include "ProductUI/Models/CaptureBar/CaptureReadoutLayout.h"
#include "ProductUI/Models/CaptureBar/CaptureWindowLabelLayout.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/CaptureBar/CaptureMagnifierView.h"
#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/TextStyle.h"
#include "ProductUI/Widgets/Texts/MonoClock.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

using Palette::Token;

// Used both to measure a label and to inset its text when drawing, so the two stay in step.
constexpr QMarginsF windowLabelInsets{12, 6, 12, 6};
constexpr QMarginsF sizeLabelInsets{7, 3, 7, 3};
// Half the widest stroke around the clear part, and the display outline's width, rounded out to pixels.
constexpr int clearStrokeReach = 3;
// The display's outline is 6 wide on a path 3 inside the edge, so it covers 0 to 6; a wider pen in
// paintDrawing() needs a larger reach here.
constexpr int displayOutlineReach = 7;

QRectF toRect(const ScreenRect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

// placeReadouts() measures with this font and paintSizeLabel() draws with it; if they differed,
// the label would not fit its text.
QFont sizeFont() {
  QFont font = textFont(TextStyle::caption, QFont::Medium);
  font.setFamily(MonoClockLabel::fontFamily());
  return font;
}

// A wide stroke, then a narrow one over it on the same outline.
void strokeTwice(QPainter& painter, const QPainterPath& path, const QColor& wideColor, double wide,
                 const QColor& narrowColor, double narrow) {
  // Widths 5 and 3 leave a rim of 1 in the wide color on each side; in the reverse order the wide
  // stroke would hide the narrow one.
  painter.strokePath(path, QPen(wideColor, wide));
  painter.strokePath(path, QPen(narrowColor, narrow));
}

QPainterPath rectPath(const QRectF& rect) {
  QPainterPath path;
  path.addRect(rect);
  return path;
}

}  // namespace

CaptureOverlaySceneView::CaptureOverlaySceneView(QWidget* parent) : QWidget(parent) {
  // Covers child widgets too, so the magnifier does not catch the pointer either.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

// An equal scene costs neither a layout nor a repaint. The scene is stored before placeReadouts(),
// which reads it.
void CaptureOverlaySceneView::setScene(OverlayScene scene) {
  if (scene == scene_) return;
  scene_ = std::move(scene);
  placeReadouts();
  update();
}

// Once made, the magnifier is kept and only hidden. isHidden() rather than isVisible() lets it
// count as shown even while the view's own window is not.
CaptureMagnifierView* CaptureOverlaySceneView::magnifier() const {
  return magnifier_ != nullptr && !magnifier_->isHidden() ? magnifier_ : nullptr;
}

QString CaptureOverlaySceneView::sizeText(const PixelSize& size) {
  return QString::number(size.width) + QString(" \u00D7 ") + QString::number(size.height);
}

QString CaptureOverlaySceneView::windowLabelText() const {
  return scene_.windowAppName ? QString::fromStdString(*scene_.windowAppName) : shown(L10n::Capture::thisWindow());
}

// A text 100 wide gives 100 + 12 + 12 + 1 = 125, unless the layout's maximum is smaller; then the
// maximum wins and painting shortens the text. The origin comes last because it depends on the
// final size.
QRectF CaptureOverlaySceneView::windowLabelRect() const {
  if (!scene_.isShown || !scene_.clear || !scene_.clearIsWindow) return {};
  const QFontMetricsF metrics(textFont(TextStyle::headline));
  const double maximum = CaptureWindowLabelLayout::maximumWidth(*scene_.clear, width());
  const double textWidth = metrics.horizontalAdvance(windowLabelText());
  const double labelWidth = std::min(maximum, textWidth + windowLabelInsets.left() + windowLabelInsets.right() + 1);
  const double labelHeight = metrics.height() + windowLabelInsets.top() + windowLabelInsets.bottom();
  const ScreenPoint origin =
      CaptureWindowLabelLayout::origin(*scene_.clear, labelWidth, labelHeight, width(), height());
  return {origin.x, origin.y, labelWidth, labelHeight};
}

// A region wholly outside the view, since an empty one would mean no cut at all.
QRegion CaptureOverlaySceneView::targetOutline() const {
  QRegion outline;
  const QRect whole = rect();
  if (scene_.isShown && scene_.clear) {
    // Rounded outward to whole pixels, then made a ring reaching 3 to each side of the edge. A
    // clear part at most 6 wide or high has no inside left to subtract, so its whole grown
    // rectangle counts as outline.
    const QRect clear = toRect(*scene_.clear).toAlignedRect();
    const QMargins reach(clearStrokeReach, clearStrokeReach, clearStrokeReach, clearStrokeReach);
    outline += QRegion(clear.marginsAdded(reach)).subtracted(QRegion(clear.marginsRemoved(reach)));
  }
  if (scene_.isShown && scene_.outlinesDisplay) {
    const QMargins reach(displayOutlineReach, displayOutlineReach, displayOutlineReach, displayOutlineReach);
    outline += QRegion(whole).subtracted(QRegion(whole.marginsRemoved(reach)));
  }
  // A window may reach past the display. If its outline lies wholly outside, the region is empty
  // here and gets the same outside pixel as a scene without an outline.
  outline &= QRegion(whole);
  return outline.isEmpty() ? QRegion(-1, -1, 1, 1) : outline;
}

QRectF CaptureOverlaySceneView::sizeLabelRect() const { return sizeLabel_; }

void CaptureOverlaySceneView::resizeEvent(QResizeEvent*) { placeReadouts(); }

void CaptureOverlaySceneView::placeReadouts() {
  const CaptureReadoutLayout layout{scene_.clear, scene_.topInset};
  std::optional<ScreenRect> magnifierRect;
  if (scene_.isShown && scene_.magnifier) {
    // Made on first need, owned by this view and reused afterwards.
    if (magnifier_ == nullptr) {
      magnifier_ = new CaptureMagnifierView(*scene_.magnifier, scene_.magnifierPixels, this);
    } else {
      magnifier_->setMagnifier(*scene_.magnifier, scene_.magnifierPixels);
    }
    const QSize size = magnifier_->sizeHint();
    magnifierRect = layout.placeMagnifier(scene_.magnifier->pointer, {double(size.width()), double(size.height())},
                                          width(), height());
    // The widget takes whole pixels, while the size label is placed against the unrounded
    // rectangle.
    magnifier_->setGeometry(toRect(*magnifierRect).toAlignedRect());
    magnifier_->show();
  } else if (magnifier_ != nullptr) {
    magnifier_->hide();
  }

  // Cleared first, so a scene without a size, or a layout that finds no place, leaves it empty. A
  // non-empty rectangle thus means scene_.size is set, which paintSizeLabel() relies on when it
  // reads the size.
  sizeLabel_ = {};
  if (scene_.isShown && scene_.size && scene_.clear) {
    const QFontMetricsF metrics(sizeFont());
    const CaptureReadoutLayout::Size size{
        metrics.horizontalAdvance(sizeText(*scene_.size)) + sizeLabelInsets.left() + sizeLabelInsets.right(),
        metrics.height() + sizeLabelInsets.top() + sizeLabelInsets.bottom()};
    if (const std::optional<ScreenPoint> origin = layout.placeSizeLabel(size, magnifierRect, width(), height())) {
      sizeLabel_ = {origin->x, origin->y, size.width, size.height};
    }
  }
}

void CaptureOverlaySceneView::paintEvent(QPaintEvent*) {
  if (!scene_.isShown) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  paintDrawing(painter);
  paintWindowLabel(painter);
  paintSizeLabel(painter);
}

void CaptureOverlaySceneView::paintDrawing(QPainter& painter) const {
  const QRectF whole(rect());
  const QColor edge = Palette::withOpacity(Palette::color(Token::captureEdge), 0.55);
  const QColor line = Palette::color(Token::captureLine);
  const QColor ink = Palette::color(Token::captureInk);
  if (scene_.isShaded) {
    QPainterPath scrim;
    // A point in the clear part lies in both rectangles, an even count, and stays unshaded;
    // elsewhere in the view the count is one and the scrim fills it.
    scrim.setFillRule(Qt::OddEvenFill);
    scrim.addRect(whole);
    if (scene_.clear) scrim.addRect(toRect(*scene_.clear));
    painter.fillPath(scrim, Palette::color(Token::captureScrim));
  }
  if (scene_.clear) {
    const QPainterPath clear = rectPath(toRect(*scene_.clear));
    // A window is tinted and gets the heavier outline; a drawn area stays untinted. The widest
    // pen, 5, reaches 2.5 beyond the edge, which clearStrokeReach must cover.
    if (scene_.clearIsWindow) {
      painter.fillPath(clear, Palette::withOpacity(Palette::selection(), 0.22));
      strokeTwice(painter, clear, edge, 5, line, 3);
    } else {
      strokeTwice(painter, clear, line, 3.5, ink, 1.5);
    }
  }
  // Inset by half the wide pen, so that the view's edge does not cut the stroke.
  if (scene_.outlinesDisplay) strokeTwice(painter, rectPath(whole.adjusted(3, 3, -3, -3)), edge, 6, line, 4);
  if (scene_.crosshair) {
    // Both lines share one path, so the wide stroke of one never covers the narrow stroke of the
    // other where they cross.
    QPainterPath cross;
    cross.moveTo(scene_.crosshair->x, 0);
    cross.lineTo(scene_.crosshair->x, whole.height());
    cross.moveTo(0, scene_.crosshair->y);
    cross.lineTo(whole.width(), scene_.crosshair->y);
    strokeTwice(painter, cross, line, 3.5, ink, 1.5);
  }
  for (const ScreenPoint& handle : scene_.handles) {
    // Drawn after the outlines to lie on top: a square of 10 under one of 8 leaves a border of 1.
    painter.fillRect(QRectF(handle.x - 5, handle.y - 5, 10, 10), ink);
    painter.fillRect(QRectF(handle.x - 4, handle.y - 4, 8, 8), line);
  }
}

void CaptureOverlaySceneView::paintWindowLabel(QPainter& painter) const {
  const QRectF label = windowLabelRect();
  if (label.isEmpty()) return;
  painter.fillPath(continuousRoundedRect(label, label.height() / 2), Palette::color(Token::card));
  const QFont font = textFont(TextStyle::headline);
  // The allowance of 1 in the shortening below keeps rounding from eliding a name that fits: a
  // text 100 wide has 101 here and may take 102.
  const QRectF text = label.marginsRemoved(windowLabelInsets);
  // Names come from other programs: plain text, shortened in the middle.
  const QString elided = QFontMetricsF(font).elidedText(windowLabelText(), Qt::ElideMiddle, text.width() + 1);
  painter.setFont(font);
  painter.setPen(Palette::color(Token::textPrimary));
  painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, elided);
}

void CaptureOverlaySceneView::paintSizeLabel(QPainter& painter) const {
  if (sizeLabel_.isEmpty()) return;
  painter.fillPath(continuousRoundedRect(sizeLabel_, 5), Palette::color(Token::captureInk));
  painter.setFont(sizeFont());
  painter.setPen(Palette::color(Token::captureLine));
  painter.drawText(sizeLabel_.marginsRemoved(sizeLabelInsets), Qt::AlignCenter | Qt::TextSingleLine,
                   sizeText(*scene_.size));
}

}  // namespace quorvel
