/*
 * Shows a running export as a percent above a bar, with a button that cancels it. Both displays
 * are fed by setFraction, which the constructor calls last for the first value, so text and bar
 * start from the same number. Cancelling only calls the window model; the view does not change its
 * own state.
 */
#include "ProductUI/Widgets/Export/ExportProgressView.h"

#include <QVBoxLayout>

#include <utility>

#include "Export/Models/ExportWindowModel.h"
#include "ProductUI/Models/ExportWindow/ExportTexts.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Export/ExportProgressBar.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Texts/MonoClock.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

ExportProgressView::ExportProgressView(std::shared_ptr<ExportWindowModel> model, double fraction, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
  constexpr int margin = 16;
  constexpr int spacing = 14;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(margin, margin, margin, margin);
  layout->setSpacing(spacing);
  // This stretch and the one after the button centre the group in whatever height the pane has.
  layout->addStretch(1);
  percent_ = new TokenLabel(Palette::Token::textPrimary, TextStyle::title3, this, QFont::DemiBold);
  // Starting from the label's own font and changing only the family keeps the size and weight its
  // style gave it.
  QFont digits = percent_->font();
  digits.setFamily(MonoClockLabel::fontFamily());
  percent_->setFont(digits);
  percent_->setAlignment(Qt::AlignCenter);
  layout->addWidget(percent_, 0, Qt::AlignHCenter);
  bar_ = new ExportProgressBar(this);
  layout->addWidget(bar_, 0, Qt::AlignHCenter);
  cancel_ =
      new StyledButton({shown(L10n::Export::cancel()), {}}, std::make_unique<CaptureSecondaryButtonStyle>(false), this);
  cancel_->setToolTip(shown(L10n::Capture::withKey(L10n::Export::cancel(), L10n::Capture::escapeKey().resolved())));
  connect(cancel_, &QAbstractButton::clicked, this, [this] { model_->cancel(); });
  layout->addWidget(cancel_, 0, Qt::AlignHCenter);
  layout->addStretch(1);
  setFraction(fraction);
}

void ExportProgressView::setFraction(double fraction) {
  // The text gets the fraction as it came; the bar limits its own copy to 0 to 1.
  percent_->setText(shown(L10n::Export::progress(fraction)));
  bar_->setFraction(fraction);
}

}  // namespace quorvel
