#include "ProductUI/LibraryDetail/PositionSlider.h"

#include <QProxyStyle>

namespace quorvel {
namespace {

// Qt's slider asks its style which buttons set the value where they press and which page toward it.
class PositionSliderStyle final : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    const int buttons = QProxyStyle::styleHint(hint, option, widget, returnData);
    if (hint == SH_Slider_AbsoluteSetButtons) return buttons | Qt::LeftButton;
    if (hint == SH_Slider_PageSetButtons) return buttons & ~Qt::LeftButton;
    return buttons;
  }
};

}  // namespace

PositionSlider::PositionSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  auto* style = new PositionSliderStyle();
  style->setParent(this);
  setStyle(style);
}

}  // namespace quorvel
