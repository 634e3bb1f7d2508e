#pragma once
// The lower pane of the export window while an export runs: the percent done, the bar, and Cancel.
#include <QWidget>

#include <memory>

namespace quorvel {

class ExportProgressBar;
class ExportWindowModel;
class StyledButton;
class TokenLabel;

class ExportProgressView final : public QWidget {
 public:
  ExportProgressView(std::shared_ptr<ExportWindowModel> model, double fraction, QWidget* parent = nullptr);

  void setFraction(double fraction);

  TokenLabel* percent() const { return percent_; }
  ExportProgressBar* bar() const { return bar_; }
  StyledButton* cancelButton() const { return cancel_; }

 private:
  const std::shared_ptr<ExportWindowModel> model_;
  TokenLabel* percent_ = nullptr;
  ExportProgressBar* bar_ = nullptr;
  StyledButton* cancel_ = nullptr;
};

}  // namespace quorvel
