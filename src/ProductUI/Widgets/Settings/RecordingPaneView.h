#pragma once
// The Recording pane: whether recordings take the microphone and the system sound. Both are capture
// options, stored with the others the moment a switch flips; the pane keeps nothing of its own.
#include <QWidget>

#include <memory>

#include "CaptureBar/Bar/CaptureBarModel.h"
#include "CaptureBar/SettingsPane/CaptureSettingsModel.h"

class QCheckBox;

namespace quorvel {

class RecordingPaneView final : public QWidget {
 public:
  RecordingPaneView(std::shared_ptr<CaptureSettingsModel> model, std::shared_ptr<CaptureBarModel> bar,
                    QWidget* parent = nullptr);
  ~RecordingPaneView() override;

  QCheckBox* microphone() const { return microphone_; }
  QCheckBox* systemSound() const { return systemSound_; }

 private:
  void update();

  std::shared_ptr<CaptureSettingsModel> model_;
  QCheckBox* microphone_ = nullptr;
  QCheckBox* systemSound_ = nullptr;
  Observers::Token token_;
};

}  // namespace quorvel
