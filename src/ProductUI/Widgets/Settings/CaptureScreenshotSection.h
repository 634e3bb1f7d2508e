#pragma once
// The screenshot options' section of the settings: the file format, the window shadow and how long
// the shot preview stays. Each control writes one option through the model, which stores it.
#include <QGroupBox>

#include <memory>
#include <vector>

#include "CaptureBar/Bar/CaptureBarModel.h"
#include "CaptureBar/SettingsPane/CaptureSettingsModel.h"

class QCheckBox;
class QComboBox;

namespace quorvel {

class CaptureScreenshotSection final : public QGroupBox {
 public:
  CaptureScreenshotSection(std::shared_ptr<CaptureSettingsModel> model, std::shared_ptr<CaptureBarModel> bar,
                           QWidget* parent = nullptr);
  ~CaptureScreenshotSection() override;

  QComboBox* format() const { return format_; }
  QCheckBox* windowShadow() const { return windowShadow_; }
  QComboBox* preview() const { return preview_; }

 private:
  void update();

  std::shared_ptr<CaptureSettingsModel> model_;
  QComboBox* format_ = nullptr;
  QCheckBox* windowShadow_ = nullptr;
  QComboBox* preview_ = nullptr;
  std::vector<Observers::Token> tokens_;
};

}  // namespace quorvel
