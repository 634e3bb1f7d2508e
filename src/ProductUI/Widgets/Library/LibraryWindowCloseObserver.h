#pragma once
// Calls an action when the window holding a widget is about to close; it follows the widget when it
// moves to another window.
#include <functional>
#include <QObject>
#include <QPointer>

class QWidget;

namespace quorvel {

class LibraryWindowCloseObserver final : public QObject {
 public:
  LibraryWindowCloseObserver(QWidget& held, std::function<void()> onClose);

  void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow();

  QWidget& held_;
  std::function<void()> onClose_;
  QPointer<QWidget> window_;
};

}  // namespace quorvel
