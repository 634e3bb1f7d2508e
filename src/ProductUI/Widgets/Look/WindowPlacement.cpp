#include "ProductUI/Widgets/Look/WindowPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace quorvel {

void centreOnPrimaryScreen(QWidget& window) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect frame(QPoint(), window.size());
  frame.moveCenter(screen->availableGeometry().center());
  window.move(frame.topLeft());
}

void centreOver(QWidget& window, const QWidget& over) {
  const QWidget& host = *over.window();
  const QScreen* screen = host.screen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  // A window not shown yet, or hidden again, has no frame Qt could measure: the manager gives it one like
  // the host's. It is placed by its inside, which does not depend on Qt knowing the frame.
  const QRect hostFrame = host.frameGeometry();
  const QSize decoration = hostFrame.size() - host.size();
  const QPoint inset = host.geometry().topLeft() - hostFrame.topLeft();
  const QSize size = window.size().boundedTo(area.size() - decoration);
  QRect frame(QPoint(), size + decoration);
  frame.moveCenter(hostFrame.center());
  // A window held larger than the area by its minimum size keeps its top-left corner inside.
  frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())));
  frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
  window.setGeometry(QRect(frame.topLeft() + inset, size));
}

}  // namespace quorvel
