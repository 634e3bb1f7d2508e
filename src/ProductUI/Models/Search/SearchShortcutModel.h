#pragma once
// The global shortcut that opens the library's search panel: loaded from the settings, registered with
// the hot-key registrar, its presses reported to the application, and recorded anew or set back to the
// default from the settings. The capture bar's shortcut goes through the same registrar, so one
// combination serves only one of the two. A stored combination the registrar refuses at start gives
// way to the default for this run and stays stored, so the next start tries it again.
//
// Lives on the main executor; made by make(). The task that follows the presses holds the model and
// the registrar weakly. Each observable field tells its own observers after a real change.
#include <functional>
#include <memory>
#include <optional>

#include "CaptureBar/Keys/HotKeyError.h"
#include "CaptureBar/Keys/HotKeyRegistering.h"
#include "CaptureBar/Keys/KeyCombination.h"
#include "CaptureBar/Keys/KeyLabelling.h"
#include "CaptureBar/Settings/CaptureSettingsStoring.h"
#include "ProductUI/Models/Observation/Observed.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {

class SearchShortcutModel final : public std::enable_shared_from_this<SearchShortcutModel> {
 public:
  // `pressed` gets the press time, in seconds of the registrar's clock, when it knows one.
  static std::shared_ptr<SearchShortcutModel> make(Executor& mainExecutor, std::shared_ptr<HotKeyRegistering> registrar,
                                                   std::shared_ptr<CaptureSettingsStoring> settings,
                                                   std::shared_ptr<KeyLabelling> labels,
                                                   std::function<void(std::optional<double>)> pressed);

  // The combination in force.
  Observed<KeyCombination>& shortcut() { return shortcut_; }
  // Why the combination in force could not be registered, at start or when resumed.
  Observed<std::optional<HotKeyError>>& shortcutError() { return shortcutError_; }
  Observed<bool>& isRecording() { return isRecording_; }
  // Why the last recorded or restored combination was refused.
  Observed<std::optional<HotKeyError>>& refusal() { return refusal_; }

  KeyName keyName() const { return shortcut_.get().keyName(*labels_); }
  bool isDefault() const { return shortcut_.get() == KeyCombination::searchDefault; }
  bool canRestoreDefault() const { return !isDefault() || shortcutError_.get().has_value(); }
  std::optional<HotKeyError> problem() const { return refusal_.get() ? refusal_.get() : shortcutError_.get(); }

  // Loads, registers and (re)starts following the presses.
  void start();
  // Stops following and unregisters; the flags stay.
  void stop();

  // Unregisters while a combination is typed, so that typing the current one opens nothing.
  void beginRecording();
  // While recording: registers, adopts and stores the combination (the default as nothing stored).
  // A refusal is kept and recording goes on. False when not recording or refused.
  bool record(const KeyCombination& combination);
  void cancelRecording();
  void restoreDefault();

 private:
  SearchShortcutModel(Executor& mainExecutor, std::shared_ptr<HotKeyRegistering> registrar,
                      std::shared_ptr<CaptureSettingsStoring> settings, std::shared_ptr<KeyLabelling> labels,
                      std::function<void(std::optional<double>)> pressed);

  Expected<void, HotKeyError> changeShortcut(const KeyCombination& combination);
  void resumeShortcut();
  static Task<void> followPresses(std::weak_ptr<SearchShortcutModel> model, std::weak_ptr<HotKeyRegistering> registrar,
                                  AsyncStream<HotKeyName> presses);

  Executor& main_;
  Observed<KeyCombination> shortcut_{KeyCombination::searchDefault};
  Observed<std::optional<HotKeyError>> shortcutError_;
  Observed<bool> isRecording_{false};
  Observed<std::optional<HotKeyError>> refusal_;
  std::shared_ptr<HotKeyRegistering> registrar_;
  std::shared_ptr<CaptureSettingsStoring> settings_;
  std::shared_ptr<KeyLabelling> labels_;
  std::function<void(std::optional<double>)> pressed_;
  std::optional<TaskHandle<void>> listening_;
  bool isSuspended_ = false;
};

}  // namespace quorvel
