#pragma once
// Offers the keys pressed in one window to its model before Qt's usual delivery. A window may leave every
// key to its text editor that holds the focus (a field being typed in), or offer that editor's keys first
// as well (a window whose few keys mean the same wherever its focus is). A key with Ctrl is offered at
// its shortcut check, so that the model's Ctrl keys win over the application's shortcuts; any other key
// at its press. A key the handler declines goes on as usual; one it takes reaches nothing else.
#include <QObject>
#include <QtGlobal>

#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;

namespace quorvel {

class WindowKeyFilter final : public QObject {
 public:
  // Answers whether the key is taken.
  using Handler = std::function<bool(const QKeyEvent&)>;
  enum class TextEditors { keepKeys, offerKeys };

  // Watches the whole application for as long as the window lives (the filter is its child).
  WindowKeyFilter(QWidget& window, Handler handler, TextEditors textEditors = TextEditors::keepKeys);

  // The filter of the window, if it has one.
  static WindowKeyFilter* of(const QWidget& window);

  // Offers a key that reached the application some other way, as if pressed in the window now;
  // answers whether it was taken.
  bool offer(const QKeyEvent& key) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TakenPress {
    int key;
    Qt::KeyboardModifiers modifiers;
    quint64 timestamp;
  };

  bool isFirstReceiver(const QObject* watched) const;
  bool textEditorKeepsKeys() const;

  QWidget& window_;
  Handler handler_;
  TextEditors textEditors_;
  // A Ctrl key taken at its shortcut check: Qt then hands the same press to the focused widget.
  std::optional<TakenPress> taken_;
};

}  // namespace quorvel
