#pragma once
// The window that a save panel and a share picker open over: the host window a panel is modal on and
// the view the picker opens beside. The window's controller is followed once it is made, and held
// weakly; until then, and once it is gone, both are none. Asked on Qt's main thread at each opening.
#include <functional>
#include <memory>

class QWidget;

namespace quorvel {

class PanelWindow {
 public:
  using View = std::function<QWidget*()>;

  // Over a controller that answers hostWindow() and shareAnchor().
  template <class Controller>
  void follow(const std::shared_ptr<Controller>& controller) {
    const std::weak_ptr<Controller> weak = controller;
    show(
        [weak]() -> QWidget* {
          const auto held = weak.lock();
          return held ? held->hostWindow() : nullptr;
        },
        [weak]() -> QWidget* {
          const auto held = weak.lock();
          return held ? held->shareAnchor() : nullptr;
        });
  }
  void show(View host, View shareAnchor) {
    host_ = std::move(host);
    shareAnchor_ = std::move(shareAnchor);
  }

  QWidget* host() const { return host_ ? host_() : nullptr; }
  QWidget* shareAnchor() const { return shareAnchor_ ? shareAnchor_() : nullptr; }

 private:
  View host_;
  View shareAnchor_;
};

}  // namespace quorvel
