/*
 * Fits the search shortcut's model to the interface the recorder works with. It keeps no copy of
 * the model's state: each question is answered from the model at the time of the call and each
 * action is passed straight on, so the recorder must ask again after a callback.
 */
#pragma once
// The search panel's shortcut as the recorder reads it.
#include <memory>

#include "ProductUI/Models/Search/SearchShortcutModel.h"
#include "ProductUI/Widgets/Shortcuts/ShortcutRecording.h"

namespace quorvel {

class SearchShortcutRecording final : public ShortcutRecording {
 public:
  explicit SearchShortcutRecording(std::shared_ptr<SearchShortcutModel> model) : model_(std::move(model)) {}

  LocalizedText title() const override;
  bool isRecording() const override { return model_->isRecording().get(); }
  ShortcutKeys shortcutKeys() const override;
  bool isDefault() const override { return model_->isDefault(); }
  bool canRestoreDefault() const override { return model_->canRestoreDefault(); }
  void begin() override { model_->beginRecording(); }
  void record(const KeyCombination& combination) override { model_->record(combination); }
  void cancel() override { model_->cancelRecording(); }
  void restoreDefault() override { model_->restoreDefault(); }
  std::vector<Observers::Token> observe(const Observers::Callback& callback) override;

 private:
  // Must not be null, as the methods use it unchecked.
  std::shared_ptr<SearchShortcutModel> model_;
};

}  // namespace quorvel
