#pragma once
// Which part of the library window should hold the keyboard, as the window model decided, carried to
// the views that take part: a new turn for the same place counts as a new route. A view takes the
// focus when the route names its place (or when there is no route at all as it comes on screen), and
// reports back whenever it took the focus by itself, for example after a click.
#include <cstdint>
#include <functional>
#include <optional>

#include <QObject>

#include "ProductUI/Models/Library/LibraryKeys.h"

class QWidget;

namespace quorvel {

struct LibraryKeysRoute {
  LibraryKeys place = LibraryKeys::grid;
  std::int64_t turn = 0;
  std::function<void(LibraryKeys)> taken;

  bool operator==(const LibraryKeysRoute& other) const { return place == other.place && turn == other.turn; }
};

// The focus rules for one participating view.
class LibraryKeysFocus final : public QObject {
 public:
  using RouteSource = std::function<std::optional<LibraryKeysRoute>()>;

  // Applies the coming-on-screen rule at once and again on the next turn, unless `takesOnArrival` is
  // false: then only a later route naming this place gives it the focus.
  LibraryKeysFocus(QWidget& target, LibraryKeys place, RouteSource route, bool takesOnArrival = true);

  // Call when the route may have changed; acts only on a real change that names this place.
  void routeChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void takeFocus();

  QWidget& target_;
  LibraryKeys place_;
  RouteSource route_;
  std::optional<LibraryKeysRoute> last_;
};

}  // namespace quorvel
