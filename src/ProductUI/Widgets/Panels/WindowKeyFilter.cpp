#include "ProductUI/Widgets/Panels/WindowKeyFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <utility>

namespace quorvel {

WindowKeyFilter::WindowKeyFilter(QWidget& window, Handler handler, TextEditors textEditors)
    : QObject(&window), window_(window), handler_(std::move(handler)), textEditors_(textEditors) {
  QCoreApplication::instance()->installEventFilter(this);
}

// The filter has no meta-object of its own, which a Qt cast would need.
WindowKeyFilter* WindowKeyFilter::of(const QWidget& window) {
  for (QObject* child : window.children()) {
    if (auto* filter = dynamic_cast<WindowKeyFilter*>(child)) return filter;
  }
  return nullptr;
}

bool WindowKeyFilter::offer(const QKeyEvent& key) const { return !textEditorKeepsKeys() && handler_(key); }

// A key event that nobody takes climbs from the focused widget through its parents, passing this filter
// at every step; only its first delivery is offered.
bool WindowKeyFilter::isFirstReceiver(const QObject* watched) const {
  const QWidget* focus = window_.focusWidget();
  return watched == (focus != nullptr ? focus : &window_);
}

bool WindowKeyFilter::textEditorKeepsKeys() const {
  if (textEditors_ == TextEditors::offerKeys) return false;
  const QWidget* focus = window_.focusWidget();
  return qobject_cast<const QLineEdit*>(focus) != nullptr || qobject_cast<const QTextEdit*>(focus) != nullptr ||
         qobject_cast<const QPlainTextEdit*>(focus) != nullptr;
}

bool WindowKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !isFirstReceiver(watched)) {
    return QObject::eventFilter(watched, event);
  }
  auto& key = static_cast<QKeyEvent&>(*event);
  const bool withCtrl = key.modifiers().testFlag(Qt::ControlModifier);
  if (type == QEvent::KeyPress) {
    const std::optional<TakenPress> taken = std::exchange(taken_, std::nullopt);
    if (taken && taken->key == key.key() && taken->modifiers == key.modifiers() &&
        taken->timestamp == key.timestamp()) {
      return true;
    }
    if (withCtrl || !offer(key)) return QObject::eventFilter(watched, event);
    return true;
  }
  if (!withCtrl || !offer(key)) return QObject::eventFilter(watched, event);
  // Accepting the check keeps the shortcuts from the key, which Qt then delivers as a press.
  key.accept();
  taken_ = TakenPress{key.key(), key.modifiers(), key.timestamp()};
  return true;
}

}  // namespace quorvel
