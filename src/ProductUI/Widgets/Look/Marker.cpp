/*
 * Small rules for marks: how far one reaches past its rectangle, whether it animates, and a flag
 * on widgets, kept as a dynamic property, that turns the animation off for a whole subtree.
 */
#include "ProductUI/Widgets/Look/Marker.h"

#include <QVariant>
#include <QWidget>

namespace quorvel::Marker {
namespace {

constexpr const char* drawsAtOnceProperty = "markerDrawsAtOnce";

}  // namespace

QRectF area(const QRectF& around, double em) {
  // With em 20 the reach is 5.2, so a width of 100 becomes 110.4.
  const double reach = em * overhang;
  return around.adjusted(-reach, 0, reach, 0);
}

std::optional<double> drawing(bool reduceMotion, bool atOnce) {
  if (reduceMotion || atOnce) return std::nullopt;
  return drawDuration;
}

bool drawsAtOnce(const QWidget* widget) {
  for (const QWidget* current = widget; current != nullptr; current = current->parentWidget()) {
    const QVariant value = current->property(drawsAtOnceProperty);
    // The nearest widget with the property decides, so false on a child overrides true on its
    // parent.
    if (value.isValid()) return value.toBool();
  }
  return false;
}

void setDrawsAtOnce(QWidget* widget, bool atOnce) {
  if (widget != nullptr) widget->setProperty(drawsAtOnceProperty, atOnce);
}

}  // namespace quorvel::Marker
