/*
 * Builds the failure notice once with empty lines, then fills it from each error handed to
 * setError. Close calls dismiss on the model, not cancel as the explainer's Close does.
 */
#include "ProductUI/Widgets/CaptureBar/CaptureFailureView.h"

#include <utility>

#include "CaptureBar/Bar/CaptureBarModel.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

namespace Capture = L10n::Capture;
using Palette::Token;

CaptureFailureView::CaptureFailureView(std::shared_ptr<CaptureBarModel> model, QWidget* parent)
    : CaptureNoticeView(noticeWidth, 10, "exclamationmark.triangle", Token::error, parent), model_(std::move(model)) {
  reason_ = addLine(Token::textPrimary);
  copied_ = addLine(Token::textSecondary);
  close_ = new StyledButton({shown(Capture::close()), {}}, std::make_unique<CapturePrimaryButtonStyle>(), this);
  connect(close_, &QAbstractButton::clicked, this, [this] { model_->dismiss(); });
  addButton(close_);
}

// Can be called again for another error: every line that depends on it is rewritten, and the
// copied line is emptied and hidden when there is no text for it. The fit follows the visibility
// change, as a hidden line takes no height.
void CaptureFailureView::setError(const ShotError& error) {
  title()->setText(shown(Capture::failureTitle(error)));
  reason_->setText(shown(Capture::failureReason(error)));
  const std::optional<LocalizedText> copied = Capture::failureCopied(error);
  copied_->setText(copied ? shown(*copied) : QString());
  copied_->setVisible(copied.has_value());
  fit();
}

}  // namespace quorvel
