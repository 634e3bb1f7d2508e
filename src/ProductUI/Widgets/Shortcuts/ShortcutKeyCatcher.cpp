/*
 * Turns key presses into calls of onCombination or onCancel. Presses arrive by two roads: typed
 * ones through event() and handleKey(), and global shortcuts through catchOffered(). Focus loss,
 * window or application deactivation and destruction all lead to giveUp(), which works once, so a
 * catcher serves a single recording.
 */
#include "ProductUI/Widgets/Shortcuts/ShortcutKeyCatcher.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>

#include <optional>

#include "ProductUI/Widgets/Panels/KeyEventCodes.h"

namespace quorvel {
namespace {

// In the numbering keyCodeOfKeyEvent() returns, not Qt's key values.
constexpr std::uint32_t escapeKeyCode = 53;

bool isModifierKey(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Mode_switch:
      return true;
    default:
      return false;
  }
}

// The four modifiers a combination knows; Alt is option and Super (Qt's Meta) command here.
KeyCombination::Modifiers catcherModifiers(Qt::KeyboardModifiers held) {
  KeyCombination::Modifiers modifiers;
  if (held.testFlag(Qt::MetaModifier)) modifiers.insert(KeyCombination::Modifiers::command);
  if (held.testFlag(Qt::ShiftModifier)) modifiers.insert(KeyCombination::Modifiers::shift);
  if (held.testFlag(Qt::AltModifier)) modifiers.insert(KeyCombination::Modifiers::option);
  if (held.testFlag(Qt::ControlModifier)) modifiers.insert(KeyCombination::Modifiers::control);
  return modifiers;
}

}  // namespace

ShortcutKeyCatcher::ShortcutKeyCatcher(QWidget* parent) : QWidget(parent), window_(window()) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (window_ != nullptr) window_->installEventFilter(this);
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) giveUp();
  });
  // The wait lets the maker set the callbacks and show the catcher first. With this as context,
  // the call is dropped if the catcher is destroyed before then.
  QTimer::singleShot(0, this, [this] {
    if (window_ != nullptr && window() == window_ && !hasGivenUp_) setFocus(Qt::OtherFocusReason);
  });
}

ShortcutKeyCatcher::~ShortcutKeyCatcher() {
  if (window_ != nullptr) {
    window_->removeEventFilter(this);
    giveUp();
  }
}

bool ShortcutKeyCatcher::event(QEvent* event) {
  switch (event->type()) {
    // Accepting the override makes Qt deliver the key as an ordinary press instead of matching it
    // against shortcuts. Handling the press in event() also comes before QWidget turns Tab into a
    // focus change.
    case QEvent::ShortcutOverride:
      event->accept();
      return true;
    case QEvent::KeyPress:
      handleKey(static_cast<const QKeyEvent&>(*event));
      event->accept();
      return true;
    case QEvent::FocusOut:
      giveUp();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

bool ShortcutKeyCatcher::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::WindowDeactivate) giveUp();
  return false;
}

void ShortcutKeyCatcher::handleKey(const QKeyEvent& press) {
  // Ignored presses are still accepted by event(), so they go no further.
  if (press.isAutoRepeat() || isModifierKey(press.key())) return;
  const std::optional<std::uint32_t> code = keyCodeOfKeyEvent(press);
  if (!code) return;
  const KeyCombination::Modifiers modifiers = catcherModifiers(press.modifiers());
  // Escape with a modifier is a combination: Ctrl+Escape goes on to onCombination as code 53 with
  // control.
  if (*code == escapeKeyCode && modifiers.isEmpty()) {
    if (onCancel) onCancel();
    return;
  }
  if (onCombination) onCombination(KeyCombination{*code, modifiers});
}

bool ShortcutKeyCatcher::catchOffered(const KeyCombination& combination) {
  // The focus widget is the active window's.
  auto* catcher = dynamic_cast<ShortcutKeyCatcher*>(QApplication::focusWidget());
  // False lets the caller offer the press elsewhere.
  if (catcher == nullptr || catcher->hasGivenUp_ || !catcher->onCombination) return false;
  catcher->onCombination(combination);
  return true;
}

void ShortcutKeyCatcher::giveUp() {
  if (hasGivenUp_) return;
  // Losing the focus, deactivation and destruction can follow one another; the flag lets only the
  // first send a cancel. The queued call holds its own copy of onCancel and nothing of the
  // catcher.
  hasGivenUp_ = true;
  if (!onCancel) return;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [cancel = onCancel] { cancel(); }, Qt::QueuedConnection);
}

}  // namespace quorvel
