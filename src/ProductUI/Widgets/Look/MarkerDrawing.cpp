/*
 * Runs the progress of a mark from 0 to 1 and repaints the host at each step. setOn() starts or
 * clears it, start() replays it while on, and progress() gives the value to paint. The constructor
 * starts no animation, even when created on.
 */
#include "ProductUI/Widgets/Look/MarkerDrawing.h"

#include <QEasingCurve>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/Marker.h"

namespace quorvel {
namespace {

QEasingCurve easeOut() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
  return curve;
}

}  // namespace

MarkerDrawing::MarkerDrawing(QWidget* host, bool isOn) : host_(host), isOn_(isOn) {
  animation_ = new QVariantAnimation(host_);
  animation_->setStartValue(0.0);
  animation_->setEndValue(1.0);
  animation_->setEasingCurve(easeOut());
  QObject::connect(animation_, &QVariantAnimation::valueChanged, host_, [this](const QVariant& value) {
    drawn_ = value.toDouble();
    host_->update();
  });
}

MarkerDrawing::~MarkerDrawing() {
  // The host owns the animation as its parent and may have deleted it already; if not, it must go
  // now, since its callback uses this object.
  if (animation_ != nullptr) {
    animation_->stop();
    delete animation_.data();
  }
}

bool MarkerDrawing::drawsAtOnce() const { return Marker::drawsAtOnce(host_); }

void MarkerDrawing::setOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  if (on) {
    start();
  } else {
    animation_->stop();
    drawn_ = 0;
    host_->update();
  }
}

void MarkerDrawing::start() {
  if (!isOn_) return;
  animation_->stop();
  const auto duration = Marker::drawing(Palette::inForce().reduceMotion, drawsAtOnce());
  if (!duration) {
    drawn_ = 1;
  } else {
    drawn_ = 0;
    // Seconds become whole milliseconds: 0.32 gives 320.
    animation_->setDuration(static_cast<int>(std::lround(*duration * 1000)));
    animation_->start();
  }
  host_->update();
}

double MarkerDrawing::progress() const {
  if (!isOn_) return 0;
  // Asked again here, so that reduced motion turned on during a swipe shows the mark complete at
  // the next paint.
  if (Palette::inForce().reduceMotion || drawsAtOnce()) return 1;
  return drawn_;
}

}  // namespace quorvel
