#pragma once
// The welcome window's content, of a fixed size: the current page at the top, scrolled only when it is
// taller than its area (a large desktop font or a long translation), a hairline, and a footer with the
// page number, Back and Continue (Done on the last page). A page change builds the new page's view.
#include <QSize>
#include <QWidget>

#include <memory>

#include "ProductUI/Models/Welcome/OnboardingModel.h"

class QScrollArea;
class QVBoxLayout;

namespace quorvel {

class OnboardingPageView;
class StyledButton;
class TokenLabel;

class OnboardingView final : public QWidget {
 public:
  static constexpr QSize size{600, 490};
  // The narrowest a Continue or Done label is laid out.
  static constexpr int continueLabelWidth = 64;

  OnboardingView(std::shared_ptr<OnboardingModel> model, Executor& mainExecutor, QWidget* parent = nullptr);

  OnboardingPageView* page() const { return page_; }
  QScrollArea* pageArea() const { return scroll_; }
  TokenLabel* pageIndicator() const { return indicator_; }
  StyledButton* backButton() const { return back_; }
  StyledButton* continueButton() const { return continue_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showPage();

  std::shared_ptr<OnboardingModel> model_;
  Executor& main_;
  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* area_ = nullptr;
  OnboardingPageView* page_ = nullptr;
  TokenLabel* indicator_ = nullptr;
  StyledButton* back_ = nullptr;
  StyledButton* continue_ = nullptr;
  Observers::Token following_;
};

}  // namespace quorvel
