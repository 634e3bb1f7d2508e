#pragma once
// The controls of a running series: its interval, the pictures kept and the unchanged ones skipped,
// the bytes saved, the time it stops by itself, and Stop (Return), which a "finishing" line replaces
// while the series finishes. Follows the controller and shows its latest state. 300 wide.
#include <memory>

#include <QWidget>

#include "CaptureBar/Series/SeriesControlling.h"

class QVBoxLayout;

namespace quorvel {

class StyledButton;
class TokenLabel;

class SeriesControlsView final : public QWidget {
 public:
  // Not `width`, which would hide the widget's own.
  static constexpr int fixedWidth = 300;

  explicit SeriesControlsView(std::shared_ptr<SeriesControlling> controller, QWidget* parent = nullptr);

  TokenLabel* title() const { return title_; }
  // Interval, kept, unchanged and saved; hidden without progress.
  TokenLabel* factLine(int index) const { return facts_[index]; }
  // Ends by, then the later line; hidden without progress.
  TokenLabel* timeLine(int index) const { return times_[index]; }
  bool showsProgress() const;
  StyledButton* stopButton() const { return stop_; }
  TokenLabel* finishingLine() const { return finishing_; }

  QSize sizeHint() const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void render();

  std::shared_ptr<SeriesControlling> controller_;
  Observers::Token following_;
  QVBoxLayout* column_ = nullptr;
  TokenLabel* title_ = nullptr;
  QWidget* progress_ = nullptr;
  TokenLabel* facts_[4] = {};
  TokenLabel* times_[2] = {};
  StyledButton* stop_ = nullptr;
  TokenLabel* finishing_ = nullptr;
};

}  // namespace quorvel
