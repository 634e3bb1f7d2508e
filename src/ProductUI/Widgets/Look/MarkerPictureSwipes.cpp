#include "ProductUI/Widgets/Look/MarkerPictureSwipes.h"

#include <QPainter>

#include <utility>

#include "ProductUI/Models/Look/Palette.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/CaptureFrame.h"
#include "ProductUI/Widgets/Look/Marker.h"
#include "ProductUI/Widgets/Look/MarkerDrawing.h"
#include "ProductUI/Widgets/Look/MarkerPictureBand.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"

namespace quorvel {

using Palette::Appearance;
using Palette::Token;

MarkerPictureSwipes::Rim MarkerPictureSwipes::outerRim(bool increasedContrast) {
  return {Token::captureEdge, increasedContrast ? Appearance::highContrastDark : Appearance::dark,
          increasedContrast ? Marker::edgeWidth : Marker::rimLine};
}

MarkerPictureSwipes::Rim MarkerPictureSwipes::innerRim(bool increasedContrast) {
  Rim rim = outerRim(increasedContrast);
  rim.token = Token::mark;
  return rim;
}

QRectF MarkerPictureSwipes::currentFrame(const QRectF& current, bool increasedContrast) {
  const double k = increasedContrast ? 7 : 6.5;
  const double side = k + current.height() * Marker::endLean * 0.5;
  return current.adjusted(-side, -k, side, k);
}

MarkerPictureSwipes::MarkerPictureSwipes(QList<QRectF> areas, std::optional<QRectF> current, QWidget* parent)
    : QWidget(parent), areas_(std::move(areas)), current_(current), drawing_(std::make_unique<MarkerDrawing>(this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

MarkerPictureSwipes::~MarkerPictureSwipes() = default;

void MarkerPictureSwipes::setAreas(QList<QRectF> areas, std::optional<QRectF> current) {
  areas_ = std::move(areas);
  current_ = current;
  update();
}

void MarkerPictureSwipes::paint(QPainter& painter, const QRectF& bounds, const QList<QRectF>& areas,
                                const std::optional<QRectF>& current, double progress, bool increasedContrast) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const Rim outer = outerRim(increasedContrast);
  const Rim inner = innerRim(increasedContrast);
  const QPainterPath whole = MarkerPictureBand{areas, progress, MarkerPictureBand::Part::whole()}.path(bounds);
  if (!whole.isEmpty()) {
    // The rims cover the band's edge on both sides, so the multiplied fill needs no smoothing there
    // (smoothed, blending by multiplication costs several times more).
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.fillPath(whole, Palette::color(Token::mark));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outer rim and the inner rim are as wide as each other: the outline's band in the outer rim's
    // colour, then its half inside the swipes in the mark. Clipping draws the same as cutting the
    // band along the outline, at a fraction of the cost (the swipe replays every frame).
    const QPainterPath band = MarkerPictureBand::outline(whole, outer.width);
    painter.fillPath(band, Palette::toQColor(Palette::variants(outer.token).value(outer.appearance)));
    painter.save();
    painter.setClipPath(whole, Qt::IntersectClip);
    painter.fillPath(band, Palette::color(inner.token));
    painter.restore();
  }
  if (current && current->isValid()) {
    CaptureFrame::paint(painter, currentFrame(*current, increasedContrast), CaptureFrame::Style::onPicture, 2,
                        increasedContrast);
  }
  painter.restore();
}

void MarkerPictureSwipes::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  drawing_->start();
}

void MarkerPictureSwipes::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint(painter, QRectF(rect()), areas_, current_, drawing_->progress(), Palette::inForce().increasedContrast);
}

}  // namespace quorvel
