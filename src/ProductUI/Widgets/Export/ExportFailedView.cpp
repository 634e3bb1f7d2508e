/*
 * Builds the failure pane once and lets its reason be replaced later. The constructor lays a
 * centred title and the wrapped reason into the shared outcome frame, puts two buttons in its row,
 * and ends by passing the error through setError, the same path a later failure takes. The buttons
 * change nothing here: they call the window model, which the view keeps alive by shared ownership.
 */
#include "ProductUI/Widgets/Export/ExportFailedView.h"

#include <QHBoxLayout>

#include <utility>

#include "Export/Models/ExportWindowModel.h"
#include "ProductUI/Models/ExportWindow/ExportTexts.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Export/ExportOutcomeLayout.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Look/TokenSymbol.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

ExportFailedView::ExportFailedView(std::shared_ptr<ExportWindowModel> model, const ExportError& error, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
  using Palette::Token;
  constexpr int titleSpacing = 8;
  constexpr int symbolSide = 18;
  const ExportOutcomeLayout::Parts parts = ExportOutcomeLayout::make(this, 8);

  // Equal stretches on both sides keep the symbol and its title together in the middle.
  auto* title = new QHBoxLayout;
  title->setSpacing(titleSpacing);
  title->addStretch(1);
  title->addWidget(new TokenSymbol(QStringLiteral("exclamationmark.triangle.fill"), Token::error, symbolSide, this));
  auto* titleText = new TokenLabel(Token::textPrimary, TextStyle::title3, this, QFont::DemiBold);
  titleText->setText(shown(L10n::Export::failedTitle()));
  title->addWidget(titleText);
  title->addStretch(1);
  parts.content->addLayout(title);
  reason_ = new TokenLabel(Token::textPrimary, TextStyle::callout, this);
  reason_->setWordWrap(true);
  reason_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // Caps the line length in a wide window; the label is centred as a whole, and its text again
  // within it.
  reason_->setMaximumWidth(widestReason);
  parts.content->addWidget(reason_, 0, Qt::AlignHCenter);

  // The stretch takes the free width and pushes both buttons to the trailing end.
  parts.buttons->addStretch(1);
  close_ =
      new StyledButton({shown(L10n::Export::close()), {}}, std::make_unique<CaptureSecondaryButtonStyle>(false), this);
  close_->setToolTip(shown(L10n::Capture::withKey(L10n::Export::close(), L10n::Capture::escapeKey().resolved())));
  // With this view as the context object the connection ends with it, so the captured pointer is
  // not used afterwards.
  connect(close_, &QAbstractButton::clicked, this, [this] { model_->done(); });
  parts.buttons->addWidget(close_);
  back_ = new StyledButton({shown(L10n::Export::back()), {}}, std::make_unique<CapturePrimaryButtonStyle>(), this);
  back_->setToolTip(shown(L10n::Capture::withKey(L10n::Export::back(), L10n::Capture::returnKey().resolved())));
  connect(back_, &QAbstractButton::clicked, this, [this] { model_->chooseAgain(); });
  parts.buttons->addWidget(back_);
  setError(error);
}

void ExportFailedView::setError(const ExportError& error) { reason_->setText(shown(L10n::Export::failed(error))); }

}  // namespace quorvel
