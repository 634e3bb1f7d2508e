#include "ProductUI/Widgets/Look/SegmentedPicker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>

#include <memory>

#include "ProductUI/Widgets/Look/ChosenTabStop.h"
#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/StyledButton.h"

namespace quorvel {

SegmentedPicker::SegmentedPicker(const QString& accessibleName, QWidget* parent)
    : QWidget(parent), row_(new QHBoxLayout(this)), segments_(new QButtonGroup(this)) {
  setAccessibleName(accessibleName);
  row_->setContentsMargins(inset, inset, inset, inset);
  row_->setSpacing(inset);
  segments_->setExclusive(true);
  ChosenTabStop::follow(*segments_);
}

QAbstractButton* SegmentedPicker::addSegment(const QString& title, int id) {
  auto* segment = new StyledButton({title, {}}, std::make_unique<SegmentButtonStyle>(false), this);
  segment->setCheckable(true);
  // The group checks and unchecks the segments; each one's look follows.
  connect(segment, &QAbstractButton::toggled, segment,
          [segment](bool on) { segment->setButtonStyle(std::make_unique<SegmentButtonStyle>(on)); });
  // A segment takes the focus only from the keyboard; but once the keyboard is in the picker, a click
  // takes it along to the chosen segment, so that the ring never stays on one while another is chosen.
  connect(segment, &QAbstractButton::clicked, segment, [this, segment] {
    if (isAncestorOf(QApplication::focusWidget())) segment->setFocus(Qt::MouseFocusReason);
  });
  segments_->addButton(segment, id);
  row_->addWidget(segment, 1);
  ChosenTabStop::place(*segments_);
  return segment;
}

void SegmentedPicker::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(continuousRoundedRect(QRectF(rect()), cornerRadius), Palette::color(Palette::Token::fill));
}

}  // namespace quorvel
