#pragma once
// The General pane: opening at login with its note, the welcome window again, and the version. It reads
// the desktop's login record again whenever it is shown and whenever the application becomes active,
// so a change made with the desktop's own tool shows when the person comes back.
#include <QWidget>

#include <memory>
#include <vector>

#include "ProductUI/Models/Settings/GeneralSettingsModel.h"

class QCheckBox;
class QLabel;

namespace quorvel {

class StyledButton;

class GeneralPaneView final : public QWidget {
 public:
  explicit GeneralPaneView(std::shared_ptr<GeneralSettingsModel> model, QWidget* parent = nullptr);
  ~GeneralPaneView() override;

  QCheckBox* loginToggle() const { return loginToggle_; }
  QLabel* loginNote() const { return loginNote_; }
  StyledButton* welcomeButton() const { return welcomeButton_; }
  QLabel* version() const { return version_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void update();

  std::shared_ptr<GeneralSettingsModel> model_;
  QCheckBox* loginToggle_ = nullptr;
  QLabel* loginNote_ = nullptr;
  StyledButton* welcomeButton_ = nullptr;
  QLabel* version_ = nullptr;
  std::vector<Observers::Token> tokens_;
};

}  // namespace quorvel
