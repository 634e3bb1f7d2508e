/*
 * Edits the bar's options and runs the recording of a new shortcut as a small two-state process.
 * beginRecordingShortcut() suspends the bar's shortcut; an accepted combination, a cancel or a
 * restore ends the recording. The setters for options hold nothing here: each copies the bar's
 * current options, alters one field and hands the whole set back.
 */
#include "CaptureBar/SettingsPane/CaptureSettingsModel.h"

#include <utility>

namespace quorvel {

CaptureSettingsModel::CaptureSettingsModel(std::shared_ptr<CaptureBarModel> bar,
                                           std::shared_ptr<HotKeyRegistering> registrar,
                                           std::shared_ptr<const KeyLabelling> labels)
    : bar_(std::move(bar)), registrar_(std::move(registrar)), labels_(std::move(labels)) {}

void CaptureSettingsModel::setFormat(ScreenshotFormat format) {
  changeOptions([format](CaptureOptions& options) { options.format = format; });
}

void CaptureSettingsModel::setIncludesWindowShadow(bool includes) {
  changeOptions([includes](CaptureOptions& options) { options.includesWindowShadow = includes; });
}

void CaptureSettingsModel::setPreviewAutoHide(PreviewAutoHide autoHide) {
  changeOptions([autoHide](CaptureOptions& options) { options.previewAutoHide = autoHide; });
}

void CaptureSettingsModel::setRecordsMicrophone(bool records) {
  changeOptions([records](CaptureOptions& options) { options.microphone = records; });
}

void CaptureSettingsModel::setRecordsSystemSound(bool records) {
  changeOptions([records](CaptureOptions& options) {
    options.systemSound = records ? RecordingIntent::SystemSound::all : RecordingIntent::SystemSound::none;
  });
}

void CaptureSettingsModel::beginRecordingShortcut() {
  // A repeated call must not suspend the shortcut a second time, since a cancel resumes it just
  // once.
  if (isRecordingShortcut_) return;
  setRecording(true);
  setRefusal(std::nullopt);
  bar_->suspendShortcut(*registrar_);
}

bool CaptureSettingsModel::recordShortcut(const KeyCombination& combination) {
  if (!isRecordingShortcut_) return false;
  const auto changed = bar_->changeShortcut(combination, *registrar_);
  if (!changed) {
    // Recording stays on after a refusal, so another combination can be tried or the recording
    // cancelled.
    setRefusal(changed.error());
    return false;
  }
  setRefusal(std::nullopt);
  // Unlike a cancel, success does not call resumeShortcut(); the new registration is left to
  // changeShortcut().
  setRecording(false);
  return true;
}

void CaptureSettingsModel::cancelRecordingShortcut() {
  if (!isRecordingShortcut_) return;
  setRecording(false);
  setRefusal(std::nullopt);
  bar_->resumeShortcut(*registrar_);
}

void CaptureSettingsModel::restoreDefaultShortcut() {
  // An open recording is closed as in a cancel first, so the suspension is lifted before the
  // default is applied.
  if (isRecordingShortcut_) {
    setRecording(false);
    bar_->resumeShortcut(*registrar_);
  }
  const auto changed = bar_->changeShortcut(KeyCombination::captureBarDefault, *registrar_);
  // Success also clears a refusal left by an earlier attempt.
  setRefusal(changed ? std::nullopt : std::optional<HotKeyError>(changed.error()));
}

void CaptureSettingsModel::setRecording(bool recording) {
  if (isRecordingShortcut_ == recording) return;
  isRecordingShortcut_ = recording;
  // Observers are notified after the value is stored, so one that reads it back sees the new
  // state; an unchanged value notifies nobody.
  observers_.notify();
}

void CaptureSettingsModel::setRefusal(std::optional<HotKeyError> refusal) {
  if (refusal_ == refusal) return;
  refusal_ = std::move(refusal);
  observers_.notify();
}

}  // namespace quorvel
