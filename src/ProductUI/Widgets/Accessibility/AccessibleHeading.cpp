/*
 * Makes chosen labels answer assistive technology as headings. markAsHeading() installs a factory
 * once and sets a property on the label; the factory builds a heading interface only for labels
 * with that property.
 */
#include "ProductUI/Widgets/Accessibility/AccessibleHeading.h"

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
  // Null lets Qt go on to its other factories, so unmarked widgets keep their usual interface.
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
  // Set before the query below, which may create the interface through the factory; the factory
  // reads this property.
  label.setProperty(headingProperty, true);
  // An interface made before, as the label's text was set, would keep answering plain text.
  QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&label);
  // Once the old interface is deleted, Qt's next query builds a heading.
  if (made != nullptr && made->role() != QAccessible::Heading) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
  }
}

}  // namespace quorvel
