// The global shortcut that opens and closes the bar.
#include <utility>

#include "CaptureBar/Bar/CaptureBarModel.h"

namespace quorvel {

// Tries the stored combination, or the default when none is stored, and falls back to the default
// if a different stored one cannot be registered.
void CaptureBarModel::startShortcut(const std::shared_ptr<HotKeyRegistering>& registrar) {
  const HotKeyName name = HotKeyName::captureBar();
  const std::optional<KeyCombination> stored = settings_->loadShortcut(name);
  assign(shortcut_, stored.value_or(KeyCombination::captureBarDefault));
  assign(shortcutError_, std::optional<HotKeyError>());
  if (const auto registered = registrar->registerAs(shortcut_, name); !registered) {
    assign(shortcutError_, std::optional<HotKeyError>(registered.error()));
    // The stored combination stays stored, so that the next start tries it again.
    if (stored && *stored != KeyCombination::captureBarDefault &&
        registrar->registerAs(KeyCombination::captureBarDefault, name)) {
      // The error from the first attempt stays set, so the default can be in use while
      // shortcutError_ still tells why the stored combination failed. If both attempts fail,
      // shortcut_ keeps the stored one.
      assign(shortcut_, KeyCombination::captureBarDefault);
    }
  }
  // Runs even when no registration succeeded, since changeShortcut registers a combination but
  // does not start listening.
  listenForShortcut(registrar);
}

void CaptureBarModel::listenForShortcut(const std::shared_ptr<HotKeyRegistering>& registrar) {
  // Ends the earlier loop, so that one press does not toggle the bar twice.
  if (shortcutTask_) shortcutTask_->cancel();
  shortcutTask_ = spawn(main_, followPresses(weak_from_this(), registrar, registrar->presses()));
}

// Holds both objects weakly: the model owns this task, and a strong reference kept here would keep
// the model alive for as long as the loop waits.
Task<void> CaptureBarModel::followPresses(std::weak_ptr<CaptureBarModel> model,
                                          std::weak_ptr<HotKeyRegistering> registrar, AsyncStream<HotKeyName> presses) {
  const HotKeyName name = HotKeyName::captureBar();
  while (const std::optional<HotKeyName> pressed = co_await presses.next()) {
    if (*pressed != name) continue;
    // Locked anew for each press and released before the next wait; the loop ends once the model
    // is gone.
    const auto self = model.lock();
    if (!self) co_return;
    const auto pressedOn = registrar.lock();
    // Set only around the toggle, so that the time of this press does not linger for a later one.
    self->pendingPressUptime_ = pressedOn ? pressedOn->lastPressUptime(name) : std::nullopt;
    self->toggle();
    self->pendingPressUptime_.reset();
  }
}

Expected<void, HotKeyError> CaptureBarModel::changeShortcut(const KeyCombination& combination,
                                                            HotKeyRegistering& registrar) {
  const HotKeyName name = HotKeyName::captureBar();
  // A refused combination returns before anything changes: the shortcut in use, the stored one and
  // the suspension stay as they were.
  if (auto registered = registrar.registerAs(combination, name); !registered) return registered;
  assign(shortcut_, combination);
  assign(shortcutError_, std::optional<HotKeyError>());
  // The new registration ends a suspension, so a resumeShortcut that follows does nothing.
  shortcutIsSuspended_ = false;
  // The default is never stored, so that a later change of the default reaches everyone who kept it.
  settings_->saveShortcut(
      combination == KeyCombination::captureBarDefault ? std::nullopt : std::optional<KeyCombination>(combination),
      name);
  return {};
}

void CaptureBarModel::suspendShortcut(HotKeyRegistering& registrar) {
  if (shortcutIsSuspended_) return;
  shortcutIsSuspended_ = true;
  registrar.unregister(HotKeyName::captureBar());
}

void CaptureBarModel::resumeShortcut(HotKeyRegistering& registrar) {
  if (!shortcutIsSuspended_) return;
  shortcutIsSuspended_ = false;
  // The flag is already cleared, so a failure is kept in shortcutError_ and calling this again
  // does not retry.
  const auto registered = registrar.registerAs(shortcut_, HotKeyName::captureBar());
  assign(shortcutError_, registered ? std::nullopt : std::optional<HotKeyError>(registered.error()));
}

void CaptureBarModel::stopListeningForShortcut() {
  if (shortcutTask_) shortcutTask_->cancel();
  shortcutTask_.reset();
}

}  // namespace quorvel
