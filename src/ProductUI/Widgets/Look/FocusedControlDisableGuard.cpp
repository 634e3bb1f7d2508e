/*
 * Counts enable and disable requests per control in a dynamic property, so that a postponed
 * disable can tell whether it is still the latest request. setEnabled() asks holdsFocus() whether
 * to postpone; before install() it passes straight through and counts nothing.
 */
#include "ProductUI/Widgets/Look/FocusedControlDisableGuard.h"

#include <QMetaObject>
#include <QVariant>
#include <QWidget>

#include <cstdint>

namespace quorvel {
namespace {

bool installed = false;
constexpr const char* generationProperty = "_quorvel_enable_generation";

std::int64_t generation(const QWidget* control) {
  const QVariant value = control->property(generationProperty);
  return value.typeId() == QMetaType::LongLong ? value.toLongLong() : 0;
}

}  // namespace

void FocusedControlDisableGuard::install() { installed = true; }

bool FocusedControlDisableGuard::isInstalled() { return installed; }

bool FocusedControlDisableGuard::holdsFocus(const QWidget* control) {
  // A window contains whatever has focus in it, so it would otherwise count as holding focus.
  if (control == nullptr || control->isWindow()) return false;
  const QWidget* focused = control->window()->focusWidget();
  if (focused == nullptr) return false;
  return focused == control || focused == control->focusProxy() || control->isAncestorOf(focused);
}

void FocusedControlDisableGuard::setEnabled(QWidget* control, bool enabled) {
  if (control == nullptr) return;
  if (!installed) {
    control->setEnabled(enabled);
    return;
  }
  const std::int64_t next = generation(control) + 1;
  // Stored as qlonglong because generation() accepts only LongLong and would read another type as
  // 0.
  control->setProperty(generationProperty, QVariant::fromValue<qlonglong>(next));
  if (enabled || !control->isEnabled() || !holdsFocus(control)) {
    control->setEnabled(enabled);
    return;
  }
  // Queued on the control itself: Qt drops the call when the control is destroyed first.
  QMetaObject::invokeMethod(
      control,
      [control, next] {
        // If a disable is queued with 1 and an enable then makes the count 2, 1 no longer matches
        // and the control stays enabled.
        if (generation(control) == next) control->setEnabled(false);
      },
      Qt::QueuedConnection);
}

}  // namespace quorvel
