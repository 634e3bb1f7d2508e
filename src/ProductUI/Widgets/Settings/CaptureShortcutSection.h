#pragma once
// The capture shortcut's section of the settings: the recorder, the reason a shortcut was refused
// (only while there is one) and a hint that changes while a combination is awaited.
#include <QGroupBox>

#include <memory>
#include <optional>
#include <vector>

#include "CaptureBar/Bar/CaptureBarModel.h"
#include "CaptureBar/SettingsPane/CaptureSettingsModel.h"
#include "ProductUI/Models/Texts/LocalizedText.h"

class QLabel;

namespace quorvel {

class ShortcutRecorderView;

class CaptureShortcutSection final : public QGroupBox {
 public:
  // No header without a title.
  CaptureShortcutSection(std::shared_ptr<CaptureSettingsModel> model, std::shared_ptr<CaptureBarModel> bar,
                         std::optional<LocalizedText> title, QWidget* parent = nullptr);
  ~CaptureShortcutSection() override;

  ShortcutRecorderView* recorder() const { return recorder_; }
  QLabel* problem() const { return problem_; }
  QLabel* hint() const { return hint_; }

 private:
  void update();

  std::shared_ptr<CaptureSettingsModel> model_;
  ShortcutRecorderView* recorder_ = nullptr;
  QLabel* problem_ = nullptr;
  QLabel* hint_ = nullptr;
  std::vector<Observers::Token> tokens_;
};

}  // namespace quorvel
