/*
 * Moves the keyboard to one widget when a changed route names its place, and calls the route back
 * whenever that widget gains the focus.
 */
#include "ProductUI/Widgets/Library/LibraryKeysRoute.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace quorvel {

// The route of this moment goes into last_, so routeChanged() follows only a route that differs
// from it.
LibraryKeysFocus::LibraryKeysFocus(QWidget& target, LibraryKeys place, RouteSource route, bool takesOnArrival)
    : QObject(&target), target_(target), place_(place), route_(std::move(route)), last_(route_()) {
  target_.installEventFilter(this);
  if (!takesOnArrival || (last_ && last_->place != place_)) return;
  takeFocus();
  // Once more a turn later, in case the window was not ready to give it.
  QTimer::singleShot(0, this, [this] {
    if (!target_.hasFocus()) takeFocus();
  });
}

void LibraryKeysFocus::routeChanged() {
  std::optional<LibraryKeysRoute> route = route_();
  if (route == last_) return;
  last_ = route;
  if (route && route->place == place_) takeFocus();
}

void LibraryKeysFocus::takeFocus() { target_.setFocus(Qt::OtherFocusReason); }

bool LibraryKeysFocus::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &target_ && event->type() == QEvent::FocusIn) {
    // The focus set by takeFocus() arrives here too. By then routeChanged() has stored last_, so a
    // nested call with the same route returns early.
    if (const std::optional<LibraryKeysRoute> route = route_(); route && route->taken) route->taken(place_);
  }
  return false;
}

}  // namespace quorvel
