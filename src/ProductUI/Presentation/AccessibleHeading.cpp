/*
 * Lets assistive technology read marked labels as headings: markAsHeading() installs an
 * accessibility factory once and sets a property that the factory looks for.
 */
#include "ProductUI/Presentation/AccessibleHeading.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace quorvel {
namespace {

constexpr const char* headingProperty = "quorvelHeading";

class HeadingAccessible final : public QAccessibleWidget {
 public:
  explicit HeadingAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::Heading) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return static_cast<QLabel*>(widget())->text();
    return QAccessibleWidget::text(kind);
  }
};

QAccessibleInterface* headingFactory(const QString&, QObject* object) {
  auto* label = qobject_cast<QLabel*>(object);
  // Null leaves other objects to the rest of Qt's factories.
  if (label == nullptr || !label->property(headingProperty).toBool()) return nullptr;
  return new HeadingAccessible(label);
}

}  // namespace

void markAsHeading(QLabel& label) {
  static const bool installed = [] {
    QAccessible::installFactory(headingFactory);
    return true;
  }();
  (void)installed;
  // Qt keeps the interface it first makes for an object, so mark a label before its accessibility
  // is queried.
  label.setProperty(headingProperty, true);
}

}  // namespace quorvel
