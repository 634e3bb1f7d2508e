/*
 * Draws one selectable row and reports its clicks. The base button's checked flag is the one
 * record of the selection: the constructor, setSelected and a click set it, and painting reads the
 * title's weight and the band from it.
 */
#include "ProductUI/Widgets/Help/HelpTopicButtonView.h"

#include <QFontMetrics>
#include <QPainter>

#include <utility>

#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/KeyboardFocusRing.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/TextStyle.h"

namespace quorvel {
namespace {

constexpr int topicRowPaddingX = 10;
constexpr int topicRowPaddingY = 6;
constexpr int topicTitleFlags = Qt::AlignLeft | Qt::AlignVCenter;

}  // namespace

HelpTopicButtonView::HelpTopicButtonView(const QString& title, bool isSelected, std::function<void()> action,
                                         QWidget* parent)
    : QAbstractButton(parent) {
  setText(title);
  setAccessibleName(title);
  // Checked is the selected state that screen readers announce; a click selects, it never unchecks.
  setCheckable(true);
  setChecked(isSelected);
  setFocusPolicy(Qt::TabFocus);
  // The row takes the width it is offered but keeps the hinted height, so rows don't spread over
  // spare space.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  keyboardFocusRing(this, cornerRadius, 3, 1);
  // A checkable button has already flipped when clicked arrives, so a click on the selected row
  // has just unchecked it. It is checked again before the action runs.
  connect(this, &QAbstractButton::clicked, this, [this, action = std::move(action)] {
    setChecked(true);
    if (action) action();
  });
}

void HelpTopicButtonView::setSelected(bool selected) {
  if (isChecked() == selected) return;
  setChecked(selected);
  update();
}

QFont HelpTopicButtonView::titleFont() const {
  return textFont(TextStyle::body, isChecked() ? QFont::DemiBold : QFont::Normal);
}

// Measured in the semibold of a selected row, so that a row keeps its size when it is selected.
QSize HelpTopicButtonView::sizeHint() const {
  // A title 100 wide in a font 17 high gives 100 + 2 * 10 = 120 by 17 + 2 * 6 = 29.
  const QFontMetrics metrics(textFont(TextStyle::body, QFont::DemiBold));
  return {metrics.horizontalAdvance(text()) + 2 * topicRowPaddingX, metrics.height() + 2 * topicRowPaddingY};
}

void HelpTopicButtonView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (isChecked()) {
    painter.fillPath(continuousRoundedRect(QRectF(rect()), cornerRadius), Palette::color(Palette::Token::fill));
  }
  painter.setFont(titleFont());
  painter.setPen(Palette::color(Palette::Token::textPrimary));
  const QRect title = rect().adjusted(topicRowPaddingX, topicRowPaddingY, -topicRowPaddingX, -topicRowPaddingY);
  // The elision is measured with the painter's font, so setFont has to come first.
  painter.drawText(title, topicTitleFlags, painter.fontMetrics().elidedText(text(), Qt::ElideRight, title.width()));
}

}  // namespace quorvel
