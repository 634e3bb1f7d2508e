/*
 * Builds the recorder's keys from the model's shortcut and key name, and gives one callback to
 * both model and bar, so a change in either makes the recorder read again.
 */
#include "ProductUI/Widgets/Shortcuts/CaptureShortcutRecording.h"

#include "ProductUI/Models/Texts/CaptureTexts.h"


namespace quorvel {

LocalizedText CaptureShortcutRecording::title() const { return L10n::Capture::settingsShortcut(); }

ShortcutKeys CaptureShortcutRecording::shortcutKeys() const {
  return ShortcutKeys(model_->shortcut(), model_->shortcutKeyName());
}

std::vector<Observers::Token> CaptureShortcutRecording::observe(const Observers::Callback& callback) {
  std::vector<Observers::Token> tokens;
  tokens.push_back(model_->observe(callback));
  tokens.push_back(bar_->observe(callback));
  return tokens;
}

}  // namespace quorvel
