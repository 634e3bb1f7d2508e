#pragma once
// The notice of a screenshot that failed: why, whether the picture still reached the clipboard, and
// Close.
#include <memory>

#include "ProductUI/Widgets/CaptureBar/CaptureNoticeView.h"

namespace quorvel {

class CaptureBarModel;
struct ShotError;

class CaptureFailureView final : public CaptureNoticeView {
 public:
  static constexpr int noticeWidth = 400;

  explicit CaptureFailureView(std::shared_ptr<CaptureBarModel> model, QWidget* parent = nullptr);

  void setError(const ShotError& error);

  TokenLabel* reasonLine() const { return reason_; }
  // Hidden, taking no space, when the picture was not copied.
  TokenLabel* copiedLine() const { return copied_; }
  StyledButton* closeButton() const { return close_; }

 private:
  std::shared_ptr<CaptureBarModel> model_;
  TokenLabel* reason_ = nullptr;
  TokenLabel* copied_ = nullptr;
  StyledButton* close_ = nullptr;
};

}  // namespace quorvel
