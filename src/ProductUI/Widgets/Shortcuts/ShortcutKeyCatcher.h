#pragma once
// The invisible widget that holds the keyboard while a shortcut recorder waits for a new combination:
// every key press but a plain Escape becomes a combination (whether it can serve is the model's
// decision), a plain Escape cancels. It takes the keys before the window's shortcuts (Ctrl+Q reaches
// it and no action fires) and before the focus chain (Tab is recorded). Held keys record once, and a
// modifier pressed alone records nothing; the lock and keypad flags do not count.
//
// The desktop hands a press of one of our own global shortcuts to our grab, never to the focused window:
// such a press is brought here (catchOffered), so that it is recorded as typed and refused with its
// reason instead of acting while the person chooses keys.
//
// It gives up, sending one cancel, when it loses the keyboard (another control takes it, its window
// stops being active, the application does) or goes away. The cancel comes on a later turn of the
// event loop, from the application object, so that it arrives although the catcher is gone by then.
#include <QPointer>
#include <QWidget>

#include <functional>

#include "CaptureBar/Keys/KeyCombination.h"

namespace quorvel {

class ShortcutKeyCatcher final : public QWidget {
 public:
  // Asks for the keyboard on the next turn, when it is still in the window it is in now.
  explicit ShortcutKeyCatcher(QWidget* parent);
  ~ShortcutKeyCatcher() override;

  std::function<void(const KeyCombination&)> onCombination;
  std::function<void()> onCancel;

  bool hasGivenUp() const { return hasGivenUp_; }

  // Records the combination in the catcher that holds the keyboard of the application's active window;
  // false, doing nothing, when none does.
  static bool catchOffered(const KeyCombination& combination);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void handleKey(const QKeyEvent& press);
  void giveUp();

  QPointer<QWidget> window_;
  bool hasGivenUp_ = false;
};

}  // namespace quorvel
