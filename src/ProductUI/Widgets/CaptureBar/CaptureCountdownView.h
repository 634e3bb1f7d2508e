#pragma once
// What the capture bar shows while the self-timer runs: the seconds left, a note and Cancel on one
// line. It counts nothing: the window view hands it each number the model counts down to.
#include <cstdint>
#include <memory>

#include "ProductUI/Widgets/Look/OutlinedPanel.h"

namespace quorvel {

class CaptureBarModel;
class MonoClockLabel;
class StyledButton;

class CaptureCountdownView final : public OutlinedPanel {
 public:
  explicit CaptureCountdownView(std::shared_ptr<CaptureBarModel> model, QWidget* parent = nullptr);

  void setSecondsLeft(std::int64_t secondsLeft);

  MonoClockLabel* number() const { return number_; }
  StyledButton* cancelButton() const { return cancel_; }

 private:
  std::shared_ptr<CaptureBarModel> model_;
  MonoClockLabel* number_ = nullptr;
  StyledButton* cancel_ = nullptr;
};

}  // namespace quorvel
