/*
 * Keeps one combination registered under the search name and hands each press of it to the
 * pressed_ callback. start() loads and registers, then spawns followPresses(), which waits on the
 * registrar's stream. A recording withdraws the registration; it ends through record() and
 * changeShortcut() with a new combination, or through cancelRecording() and resumeShortcut() with
 * the old one. isSuspended_ ties the two ends together: it is true while the registration is
 * withdrawn and has to be put back.
 */
#include "ProductUI/Models/Search/SearchShortcutModel.h"

#include <utility>

namespace quorvel {

std::shared_ptr<SearchShortcutModel> SearchShortcutModel::make(Executor& mainExecutor,
                                                               std::shared_ptr<HotKeyRegistering> registrar,
                                                               std::shared_ptr<CaptureSettingsStoring> settings,
                                                               std::shared_ptr<KeyLabelling> labels,
                                                               std::function<void(std::optional<double>)> pressed) {
  // The constructor is private, so std::make_shared cannot reach it; shared ownership is needed
  // because start() calls weak_from_this().
  return std::shared_ptr<SearchShortcutModel>(new SearchShortcutModel(
      mainExecutor, std::move(registrar), std::move(settings), std::move(labels), std::move(pressed)));
}

SearchShortcutModel::SearchShortcutModel(Executor& mainExecutor, std::shared_ptr<HotKeyRegistering> registrar,
                                         std::shared_ptr<CaptureSettingsStoring> settings,
                                         std::shared_ptr<KeyLabelling> labels,
                                         std::function<void(std::optional<double>)> pressed)
    : main_(mainExecutor),
      registrar_(std::move(registrar)),
      settings_(std::move(settings)),
      labels_(std::move(labels)),
      pressed_(std::move(pressed)) {}

void SearchShortcutModel::start() {
  const HotKeyName name = HotKeyName::search();
  const std::optional<KeyCombination> stored = settings_->loadShortcut(name);
  shortcut_.set(stored.value_or(KeyCombination::searchDefault));
  shortcutError_.set(std::nullopt);
  isSuspended_ = false;
  if (const auto registered = registrar_->registerAs(shortcut_.get(), name); !registered) {
    // The default is tried next only when a different combination was stored; otherwise the retry
    // would repeat the call just refused. Because the error outlives a successful fallback,
    // canRestoreDefault() is then true although isDefault() is too.
    shortcutError_.set(registered.error());
    // The first error stays: it tells why the stored combination is not in force.
    if (stored && !isDefault() && registrar_->registerAs(KeyCombination::searchDefault, name)) {
      shortcut_.set(KeyCombination::searchDefault);
    }
  }
  // Without this, a second start() would leave the earlier task following as well.
  if (listening_) listening_->cancel();
  listening_ = spawn(main_, followPresses(weak_from_this(), registrar_, registrar_->presses()));
}

void SearchShortcutModel::stop() {
  if (listening_) listening_->cancel();
  listening_.reset();
  registrar_->unregister(HotKeyName::search());
}

// Static, so that the coroutine relies on its own parameters and not on a model that may be gone
// after a wait. The strong pointers live inside one turn of the loop and are released before the
// next wait.
Task<void> SearchShortcutModel::followPresses(std::weak_ptr<SearchShortcutModel> model,
                                              std::weak_ptr<HotKeyRegistering> registrar,
                                              AsyncStream<HotKeyName> presses) {
  const HotKeyName name = HotKeyName::search();
  while (true) {
    const std::optional<HotKeyName> pressed = co_await presses.next();
    if (!pressed) co_return;
    // The stream names the hot key of each press, and those of other hot keys are passed over.
    if (*pressed != name) continue;
    const std::shared_ptr<SearchShortcutModel> self = model.lock();
    if (!self) co_return;
    const std::shared_ptr<HotKeyRegistering> pressedOn = registrar.lock();
    self->pressed_(pressedOn ? pressedOn->lastPressUptime(name) : std::nullopt);
  }
}

void SearchShortcutModel::beginRecording() {
  if (isRecording_.get()) return;
  isRecording_.set(true);
  refusal_.set(std::nullopt);
  if (!isSuspended_) {
    // Tells resumeShortcut() that there is a registration to put back.
    isSuspended_ = true;
    registrar_->unregister(HotKeyName::search());
  }
}

bool SearchShortcutModel::record(const KeyCombination& combination) {
  if (!isRecording_.get()) return false;
  // A refusal leaves shortcut_ untouched and the model suspended, so another combination can be
  // tried or cancelRecording() can bring the old one back.
  if (const auto changed = changeShortcut(combination); !changed) {
    refusal_.set(changed.error());
    return false;
  }
  refusal_.set(std::nullopt);
  isRecording_.set(false);
  return true;
}

Expected<void, HotKeyError> SearchShortcutModel::changeShortcut(const KeyCombination& combination) {
  const HotKeyName name = HotKeyName::search();
  // Registration comes first: when it is refused, the combination, the flag and the stored setting
  // all stay as they were.
  if (auto registered = registrar_->registerAs(combination, name); !registered) return registered;
  shortcut_.set(combination);
  shortcutError_.set(std::nullopt);
  isSuspended_ = false;
  // The default is never stored, so that a later change of the default reaches everyone who kept it.
  settings_->saveShortcut(
      combination == KeyCombination::searchDefault ? std::nullopt : std::optional<KeyCombination>(combination), name);
  return {};
}

void SearchShortcutModel::cancelRecording() {
  if (!isRecording_.get()) return;
  isRecording_.set(false);
  refusal_.set(std::nullopt);
  resumeShortcut();
}

void SearchShortcutModel::resumeShortcut() {
  if (!isSuspended_) return;
  isSuspended_ = false;
  // Registering the old combination can fail too. The error then goes to shortcutError_, as it
  // concerns the combination in force and not a newly chosen one.
  const auto registered = registrar_->registerAs(shortcut_.get(), HotKeyName::search());
  shortcutError_.set(registered ? std::nullopt : std::optional<HotKeyError>(registered.error()));
}

void SearchShortcutModel::restoreDefault() {
  // Ending the recording first clears the suspension, so a refused default does not leave the
  // model suspended.
  if (isRecording_.get()) {
    isRecording_.set(false);
    resumeShortcut();
  }
  const auto changed = changeShortcut(KeyCombination::searchDefault);
  refusal_.set(changed ? std::nullopt : std::optional<HotKeyError>(changed.error()));
}

}  // namespace quorvel
