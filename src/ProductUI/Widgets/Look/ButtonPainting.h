#pragma once
// The painting every button style shares: a label row of a symbol beside a title, and a background
// shape with its label dimmed as one picture while pressed.
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <functional>

#include "ProductUI/Widgets/Look/CaptureButtonStyles.h"

class QPainter;

namespace quorvel::ButtonPainting {

struct Look {
  QColor foreground;
  QColor background;
  double opacity = 1;
};

// Rounded up, forgiving the last bits of a sum that should have been whole.
int ceiled(double value);

// A symbol of the font's size beside the title.
QSizeF rowLabelSize(const ButtonLabel& label, const QFont& font);
void paintRowLabel(QPainter& painter, const QRectF& area, const ButtonLabel& label, const QFont& font,
                   const QColor& color);

QSize paddedSize(QSizeF content, double horizontalPadding, int minimumHeight, int minimumWidth = 0);

// The shape filled with the background, then the label; at an opacity below 1 both are drawn into a
// layer first, so that the background does not show through the label.
void paintButton(QPainter& painter, const QRectF& bounds, const RoundedShape& shape, const Look& look,
                 const std::function<void(QPainter&)>& paintLabel);

}  // namespace quorvel::ButtonPainting
