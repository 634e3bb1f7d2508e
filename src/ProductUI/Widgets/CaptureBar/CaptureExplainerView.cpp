/*
 * Fills the shared notice frame with fixed texts, one line that varies and three buttons, of which
 * two show at a time. setAsked switches between the two states and refits the notice; the clicks
 * go to the model, Close as a direct call and the other two as spawned tasks.
 */
#include "ProductUI/Widgets/CaptureBar/CaptureExplainerView.h"

#include <utility>

#include "CaptureBar/Bar/CaptureBarModel.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Texts/ShownText.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {

namespace Capture = L10n::Capture;
using Palette::Token;

CaptureExplainerView::CaptureExplainerView(std::shared_ptr<CaptureBarModel> model, Executor& mainExecutor,
                                           const std::string& productName, QWidget* parent)
    : CaptureNoticeView(noticeWidth, 12, "lock.shield", Token::accent, parent),
      model_(std::move(model)),
      productName_(productName) {
  title()->setText(shown(Capture::explainerTitle()));
  addLine(Token::textPrimary)->setText(shown(Capture::explainerBody(productName_)));
  // Lines appear in the order they are added, so this one is made here, between the two fixed
  // texts, and gets its words from setAsked.
  askedLine_ = addLine(Token::textPrimary);
  addLine(Token::textSecondary)->setText(shown(Capture::monthlyAlertNotice(productName_)));

  close_ = new StyledButton({shown(Capture::close()), {}}, std::make_unique<CaptureSecondaryButtonStyle>(false), this);
  connect(close_, &QAbstractButton::clicked, this, [this] { model_->cancel(); });
  addButton(close_);
  // Each press starts its own request; the model drops answers that come too late.
  allow_ =
      new StyledButton({shown(Capture::explainerAllow()), {}}, std::make_unique<CapturePrimaryButtonStyle>(), this);
  // The executor is captured by reference, so it must outlive this view.
  connect(allow_, &QAbstractButton::clicked, this,
          [this, &mainExecutor] { spawn(mainExecutor, model_->requestScreenRecording()); });
  addButton(allow_);
  checkAgain_ = new StyledButton({shown(Capture::explainerCheckAgain()), {}},
                                 std::make_unique<CapturePrimaryButtonStyle>(), this);
  connect(checkAgain_, &QAbstractButton::clicked, this,
          [this, &mainExecutor] { spawn(mainExecutor, model_->recheckScreenRecording()); });
  addButton(checkAgain_);
  // Besides choosing the first state, this hides the spare button and gives the notice its first
  // size.
  setAsked(false);
}

void CaptureExplainerView::setAsked(bool asked) {
  askedLine_->setText(shown(asked ? Capture::explainerAsked(productName_) : Capture::explainerReopen(productName_)));
  askedLine_->setToken(asked ? Token::warning : Token::textPrimary);
  allow_->setVisible(!asked);
  checkAgain_->setVisible(asked);
  // Comes last because the two wordings can wrap to different heights.
  fit();
}

}  // namespace quorvel
