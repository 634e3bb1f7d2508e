#pragma once
// The progress of one mark's swipe, owned by the widget that shows the mark: 0 while off; on start,
// 0 to 1 over 0.32 s easing out, or 1 at once under reduced motion or when the widget draws marks at
// once. Each mark plays on its own; the host repaints at every step.
#include <QPointer>

class QVariantAnimation;
class QWidget;

namespace quorvel {

class MarkerDrawing {
 public:
  explicit MarkerDrawing(QWidget* host, bool isOn = true);
  ~MarkerDrawing();
  MarkerDrawing(const MarkerDrawing&) = delete;
  MarkerDrawing& operator=(const MarkerDrawing&) = delete;

  bool isOn() const { return isOn_; }
  // Turning on starts the swipe; turning off takes the mark away at once.
  void setOn(bool on);
  // The host calls this when it is shown.
  void start();
  double progress() const;

 private:
  bool drawsAtOnce() const;

  QWidget* host_;
  bool isOn_;
  double drawn_ = 0;
  QPointer<QVariantAnimation> animation_;
};

}  // namespace quorvel
