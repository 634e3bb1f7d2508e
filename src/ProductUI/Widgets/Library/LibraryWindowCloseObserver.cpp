/*
 * Filters the events of a widget and of the window around it, and runs an action when that window
 * is asked to close.
 */
#include "ProductUI/Widgets/Library/LibraryWindowCloseObserver.h"

#include <QEvent>
#include <QWidget>

namespace quorvel {

LibraryWindowCloseObserver::LibraryWindowCloseObserver(QWidget& held, std::function<void()> onClose)
    : QObject(&held), held_(held), onClose_(std::move(onClose)) {
  held_.installEventFilter(this);
  follow();
}

void LibraryWindowCloseObserver::follow() {
  QWidget* window = held_.window();
  if (window == window_) return;
  if (window_) window_->removeEventFilter(this);
  window_ = window;
  // The held widget got this filter in the constructor, so only another window needs one.
  if (window_ && window_ != &held_) window_->installEventFilter(this);
}

bool LibraryWindowCloseObserver::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &held_ && event->type() == QEvent::ParentChange) follow();
  if (watched == window_ && event->type() == QEvent::Close && onClose_) onClose_();
  if (watched == &held_ && held_.isWindow() && event->type() == QEvent::Close && onClose_) onClose_();
  // Returning false lets the event go on to its receiver.
  return false;
}

}  // namespace quorvel
