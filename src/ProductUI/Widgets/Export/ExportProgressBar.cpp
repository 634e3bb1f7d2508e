/*
 * Paints the fraction done as a capsule in a track and reports the same value to assistive
 * technologies. A new value enters through setFraction, which holds it within 0 to 1, announces
 * the change and asks for a repaint. The accessible object keeps no copy and reads the fraction
 * from the bar at each query, so what is read out and what is painted cannot drift apart.
 */
#include "ProductUI/Widgets/Export/ExportProgressBar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "ProductUI/Models/ExportWindow/ExportTexts.h"
#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

class ExportProgressAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit ExportProgressAccessible(ExportProgressBar* bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The value interface is a second base at its own address, so the pointer is cast to it before
    // it becomes a void pointer.
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return shown(L10n::Export::progressValue(bar()->fraction()));
    return QAccessibleWidget::text(kind);
  }

  QVariant currentValue() const override { return bar()->fraction(); }
  // Does nothing: the value follows the export and is read-only from outside.
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override { return 1.0; }
  QVariant minimumValue() const override { return 0.0; }
  QVariant minimumStepSize() const override { return 0.0; }

 private:
  const ExportProgressBar* bar() const { return static_cast<const ExportProgressBar*>(widget()); }
};

// Qt offers its factories objects of other classes too; null for those lets it go on looking.
QAccessibleInterface* exportProgressAccessible(const QString&, QObject* object) {
  auto* bar = dynamic_cast<ExportProgressBar*>(object);
  return bar != nullptr ? new ExportProgressAccessible(bar) : nullptr;
}

}  // namespace

ExportProgressBar::ExportProgressBar(QWidget* parent) : QWidget(parent) {
  // A local static is initialised once, so the first bar installs the factory and later ones do
  // not add it again.
  static const bool installed = [] {
    QAccessible::installFactory(exportProgressAccessible);
    return true;
  }();
  (void)installed;
  setFixedSize(width, height);
  setAccessibleName(shown(L10n::Export::progressLabel()));
}

void ExportProgressBar::setFraction(double fraction) {
  // The finite test comes before the clamp: 1.7 is held at 1 and -0.2 at 0, but infinity gives 0,
  // not 1. A NaN let through would never equal itself and would defeat the test for no change.
  const double held = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0;
  if (held == fraction_) return;
  fraction_ = held;
  // Sent after the new fraction is stored, since a listener may read the value back at once.
  QAccessibleValueChangeEvent changed(this, fraction_);
  QAccessible::updateAccessibility(&changed);
  update();
}

QRectF ExportProgressBar::progressRect() const {
  const QRectF bounds(rect());
  // In a bar of 360 by 8, a fraction of 0.5 gives a width of 180, while 0.01 gives 3.6 and is
  // raised to 8.
  return {0, 0, std::max(fraction_ * bounds.width(), bounds.height()), bounds.height()};
}

void ExportProgressBar::paintEvent(QPaintEvent*) {
  using Palette::Token;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds(rect());
  const RoundedShape capsule = RoundedShape::roundedRectangle(bounds.height() / 2);
  painter.fillPath(capsule.path(bounds), Palette::color(Token::fill));
  painter.fillPath(capsule.borderBand(bounds, 1), Palette::color(Token::hairline));
  painter.fillPath(capsule.path(progressRect()), Palette::color(Token::accent));
}

}  // namespace quorvel
