#include "ProductUI/Widgets/Shortcuts/SearchShortcutRecording.h"

#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Models/Texts/LibraryWindowTexts.h"

namespace quorvel {

LocalizedText SearchShortcutRecording::title() const { return L10n::Library::settingsSearchShortcut(); }

std::string SearchShortcutRecording::shortcutGlyphs() const {
  return model_->shortcut().get().modifierSymbols() + L10n::Capture::keyName(model_->keyName());
}

std::vector<Observers::Token> SearchShortcutRecording::observe(const Observers::Callback& callback) {
  std::vector<Observers::Token> tokens;
  tokens.push_back(model_->isRecording().observe(callback));
  tokens.push_back(model_->shortcut().observe(callback));
  tokens.push_back(model_->shortcutError().observe(callback));
  return tokens;
}

}  // namespace quorvel
