#pragma once
// The capture bar's shortcut as the recorder reads it: recording and refusals from the capture
// settings model, the shortcut in force from the bar, whose changes the recorder hears as well.
#include <memory>

#include "CaptureBar/Bar/CaptureBarModel.h"
#include "CaptureBar/SettingsPane/CaptureSettingsModel.h"
#include "ProductUI/Widgets/Shortcuts/ShortcutRecording.h"

namespace quorvel {

class CaptureShortcutRecording final : public ShortcutRecording {
 public:
  CaptureShortcutRecording(std::shared_ptr<CaptureSettingsModel> model, std::shared_ptr<CaptureBarModel> bar)
      : model_(std::move(model)), bar_(std::move(bar)) {}

  LocalizedText title() const override;
  bool isRecording() const override { return model_->isRecordingShortcut(); }
  ShortcutKeys shortcutKeys() const override;
  bool isDefault() const override { return model_->shortcutIsDefault(); }
  bool canRestoreDefault() const override { return model_->canRestoreDefaultShortcut(); }
  void begin() override { model_->beginRecordingShortcut(); }
  void record(const KeyCombination& combination) override { model_->recordShortcut(combination); }
  void cancel() override { model_->cancelRecordingShortcut(); }
  void restoreDefault() override { model_->restoreDefaultShortcut(); }
  std::vector<Observers::Token> observe(const Observers::Callback& callback) override;

 private:
  std::shared_ptr<CaptureSettingsModel> model_;
  std::shared_ptr<CaptureBarModel> bar_;
};

}  // namespace quorvel
