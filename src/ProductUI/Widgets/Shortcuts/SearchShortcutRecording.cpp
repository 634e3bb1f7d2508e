/*
 * Reads the shortcut's value out of its observable, and registers one callback on three separate
 * observables.
 */
#include "ProductUI/Widgets/Shortcuts/SearchShortcutRecording.h"

#include "ProductUI/Models/Library/LibraryWindowTexts.h"

namespace quorvel {

LocalizedText SearchShortcutRecording::title() const { return L10n::Library::settingsSearchShortcut(); }

ShortcutKeys SearchShortcutRecording::shortcutKeys() const {
  return ShortcutKeys(model_->shortcut().get(), model_->keyName());
}

std::vector<Observers::Token> SearchShortcutRecording::observe(const Observers::Callback& callback) {
  std::vector<Observers::Token> tokens;
  tokens.push_back(model_->isRecording().observe(callback));
  tokens.push_back(model_->shortcut().observe(callback));
  // An attempt that fails may change the error alone, and the recorder would not hear of it
  // without this token.
  tokens.push_back(model_->shortcutError().observe(callback));
  return tokens;
}

}  // namespace quorvel
