#pragma once
// The model behind the screenshot settings pane: records a new global shortcut for the capture bar,
// restores the default one, tells why a shortcut was refused, and changes five of the capture options.
// It keeps no options of its own: every option is read from and written through the capture bar
// model, so the bar, its keyboard and the pane always agree and every change is stored at once.
//
// Lives on the main executor for the life of the application. Observers hear changes of
// isRecordingShortcut() and refusal(); the values read through the bar change with the bar, which the
// pane observes as well.
#include <memory>
#include <optional>
#include <utility>

#include "CaptureBar/Bar/CaptureBarModel.h"
#include "CaptureBar/Keys/HotKeyRegistering.h"
#include "CaptureBar/Keys/KeyLabelling.h"
#include "QuorvelCore/Concurrency/Observers.h"

namespace quorvel {

class CaptureSettingsModel {
 public:
  CaptureSettingsModel(std::shared_ptr<CaptureBarModel> bar, std::shared_ptr<HotKeyRegistering> registrar,
                       std::shared_ptr<const KeyLabelling> labels);
  CaptureSettingsModel(const CaptureSettingsModel&) = delete;
  CaptureSettingsModel& operator=(const CaptureSettingsModel&) = delete;

  Observers::Token observe(Observers::Callback callback) { return observers_.add(std::move(callback)); }

  // The pane waits for the person to type a new shortcut.
  bool isRecordingShortcut() const { return isRecordingShortcut_; }
  // Why the last shortcut the pane tried was refused.
  const std::optional<HotKeyError>& refusal() const { return refusal_; }

  const KeyCombination& shortcut() const { return bar_->shortcut(); }
  KeyName shortcutKeyName() const { return shortcut().keyName(*labels_); }
  bool shortcutIsDefault() const { return shortcut() == KeyCombination::captureBarDefault; }
  bool shortcutIsRegistered() const { return !bar_->shortcutError(); }
  bool canRestoreDefaultShortcut() const { return !shortcutIsDefault() || bar_->shortcutError(); }
  // The pane's own refusal first, else the bar's registration error.
  std::optional<HotKeyError> shortcutProblem() const { return refusal_ ? refusal_ : bar_->shortcutError(); }

  // Views of single fields of the bar's options; writing one changes only that field.
  ScreenshotFormat format() const { return bar_->options().format; }
  void setFormat(ScreenshotFormat format);
  bool includesWindowShadow() const { return bar_->options().includesWindowShadow; }
  void setIncludesWindowShadow(bool includes);
  PreviewAutoHide previewAutoHide() const { return bar_->options().previewAutoHide; }
  void setPreviewAutoHide(PreviewAutoHide autoHide);
  bool recordsMicrophone() const { return bar_->options().microphone; }
  void setRecordsMicrophone(bool records);
  bool recordsSystemSound() const { return bar_->options().systemSound == RecordingIntent::SystemSound::all; }
  void setRecordsSystemSound(bool records);

  // Unregisters the bar's shortcut while the pane waits, so that typing it does not toggle the bar.
  void beginRecordingShortcut();
  // True when the combination became the bar's shortcut; a refusal keeps the pane waiting.
  bool recordShortcut(const KeyCombination& combination);
  // Keeps the old shortcut and registers it again.
  void cancelRecordingShortcut();
  // Control + Shift + 5 again, also when it already is the shortcut.
  void restoreDefaultShortcut();

 private:
  void setRecording(bool recording);
  void setRefusal(std::optional<HotKeyError> refusal);
  template <class Change>
  void changeOptions(Change&& apply) {
    CaptureOptions options = bar_->options();
    apply(options);
    bar_->setOptions(options);
  }

  const std::shared_ptr<CaptureBarModel> bar_;
  const std::shared_ptr<HotKeyRegistering> registrar_;
  const std::shared_ptr<const KeyLabelling> labels_;
  bool isRecordingShortcut_ = false;
  std::optional<HotKeyError> refusal_;
  Observers observers_;
};

}  // namespace quorvel
