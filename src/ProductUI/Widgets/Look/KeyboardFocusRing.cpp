/*
 * Attaches a focus frame to a control and shows it only while that control is the application's
 * focus widget. Each keyboardFocusRing() call with a control creates one Ring, which listens to
 * focus changes, sets or clears the frame's target in follow() and paints its band itself;
 * RingStyle answers the frame's questions on margin and stacking. No handle is returned, so the
 * ring manages its own end.
 */
#include "ProductUI/Widgets/Look/KeyboardFocusRing.h"

#include <QApplication>
#include <QFocusFrame>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>

#include "ProductUI/Widgets/Look/PaletteColor.h"

namespace quorvel {
namespace {

// Qt's focus frame already stands over a control in its parent, follows it and stays out of the
// accessibility tree and of mouse handling; this style gives it our margin and keeps it above the
// control without a mask.
class RingStyle final : public QProxyStyle {
 public:
  explicit RingStyle(int inset) : inset_(inset) {}

  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin) return inset_;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_FocusFrame_AboveWidget) return 1;
    if (hint == SH_FocusFrame_Mask) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

 private:
  int inset_;
};

class Ring final : public QFocusFrame {
 public:
  Ring(QWidget* control, RoundedShape shape, double lineWidth, int inset)
      : QFocusFrame(control), control_(control), shape_(shape), lineWidth_(lineWidth) {
    hide();
    auto* style = new RingStyle(inset);
    // setStyle() does not take ownership, so the ring owns the style as its child.
    style->setParent(this);
    setStyle(style);
    QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
    // The frame sits in the control's parent once shown, so it would outlive the control without
    // this.
    QObject::connect(control, &QObject::destroyed, this, [this] {
      setWidget(nullptr);
      deleteLater();
    });
    // The control may already hold focus, in which case no change signal would come.
    follow(QApplication::focusWidget());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The frame's rect already includes the margin: with inset 3 and lineWidth 2 the band leaves 1
    // free around the control.
    painter.fillPath(shape_.borderBand(QRectF(rect()), lineWidth_), Palette::selection());
  }

 private:
  void follow(QWidget* focused) {
    // Focus in a child of the control does not count.
    const bool holds = control_ != nullptr && focused == control_;
    if (holds && widget() != control_) {
      setWidget(control_);
    } else if (!holds && widget() != nullptr) {
      setWidget(nullptr);
    }
  }

  QPointer<QWidget> control_;
  RoundedShape shape_;
  double lineWidth_;
};

}  // namespace

void keyboardFocusRing(QWidget* control, RoundedShape shape, double lineWidth, int inset) {
  if (control == nullptr) return;
  new Ring(control, shape, lineWidth, inset);
}

void keyboardFocusRing(QWidget* control, double cornerRadius, double lineWidth, int inset) {
  keyboardFocusRing(control, RoundedShape::roundedRectangle(cornerRadius), lineWidth, inset);
}

}  // namespace quorvel
