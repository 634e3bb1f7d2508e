#include "ProductUI/Widgets/Help/ShellWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include <cstdint>
#include <optional>

#include "ProductUI/Widgets/Panels/KeyEventCodes.h"
#include "ProductUI/Widgets/Panels/WindowKeyFilter.h"

namespace quorvel {

ShellWindow::ShellWindow() : QWidget(nullptr, Qt::Window) {
  setAttribute(Qt::WA_QuitOnClose, false);
  new WindowKeyFilter(
      *this, [this](const QKeyEvent& event) { return offer(event); }, WindowKeyFilter::TextEditors::offerKeys);
}

// Ctrl is the window's command modifier, Alt its option and Super its control.
bool ShellWindow::offer(const QKeyEvent& event) const {
  const std::optional<std::uint32_t> code = keyCodeOfKeyEvent(event);
  if (!code) return false;
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  const std::optional<ShellWindowKey> key =
      shellWindowKey(*code, modifiers.testFlag(Qt::AltModifier), modifiers.testFlag(Qt::ControlModifier),
                     modifiers.testFlag(Qt::MetaModifier));
  if (!key) return false;
  const bool actsOnce = *key == ShellWindowKey::escape || *key == ShellWindowKey::confirm || *key == ShellWindowKey::find;
  if (event.isAutoRepeat() && actsOnce) return true;
  return onKey && onKey(*key);
}

// Only a close from the desktop (the close button) asks the owner. The application closes its windows
// itself as it quits, and a window that refused would stop the quit.
void ShellWindow::closeEvent(QCloseEvent* event) {
  if (!onCloseRequest || !event->spontaneous()) {
    QWidget::closeEvent(event);
    return;
  }
  event->ignore();
  onCloseRequest();
}

}  // namespace quorvel
