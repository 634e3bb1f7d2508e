#pragma once
// The notice that explains why capturing needs the screen-recording permission, with Close and either
// Allow (ask for it) or, once asked and refused, Check Again.
#include <memory>
#include <string>

#include "ProductUI/Widgets/CaptureBar/CaptureNoticeView.h"

namespace quorvel {

class CaptureBarModel;
class Executor;

class CaptureExplainerView final : public CaptureNoticeView {
 public:
  static constexpr int noticeWidth = 440;

  // The buttons' requests run as tasks on `mainExecutor`.
  CaptureExplainerView(std::shared_ptr<CaptureBarModel> model, Executor& mainExecutor, const std::string& productName,
                       QWidget* parent = nullptr);

  void setAsked(bool asked);

  TokenLabel* askedLine() const { return askedLine_; }
  StyledButton* closeButton() const { return close_; }
  StyledButton* allowButton() const { return allow_; }
  StyledButton* checkAgainButton() const { return checkAgain_; }

 private:
  std::shared_ptr<CaptureBarModel> model_;
  std::string productName_;
  TokenLabel* askedLine_ = nullptr;
  StyledButton* close_ = nullptr;
  StyledButton* allow_ = nullptr;
  StyledButton* checkAgain_ = nullptr;
};

}  // namespace quorvel
