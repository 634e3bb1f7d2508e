/*
 * Lays out one row whose own size becomes the panel's size, so no caller has to fit it. Numbers
 * come in through setSecondsLeft; a click on Cancel goes out to the shared model.
 */
#include "ProductUI/Widgets/CaptureBar/CaptureCountdownView.h"

#include <QHBoxLayout>

#include <utility>

#include "CaptureBar/Bar/CaptureBarModel.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Look/CaptureSurface.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Texts/MonoClock.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

namespace Capture = L10n::Capture;

CaptureCountdownView::CaptureCountdownView(std::shared_ptr<CaptureBarModel> model, QWidget* parent)
    : OutlinedPanel(CaptureSurface::cornerRadius, parent), model_(std::move(model)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 10, 16, 10);
  row->setSpacing(14);
  // Holds the panel at the row's size hint, so it follows the number's width without a call to
  // resize.
  row->setSizeConstraint(QLayout::SetFixedSize);

  number_ = new MonoClockLabel(MonoClockSize::display, this);
  number_->setAlignment(Qt::AlignCenter);
  // Numbers narrower than this take the same room, so going from 10 to 9 need not shift the note
  // and Cancel.
  number_->setMinimumWidth(40);
  row->addWidget(number_);

  auto* note = new TokenLabel(Palette::Token::textSecondary, TextStyle::callout, this);
  note->setText(shown(Capture::countdownNote()));
  row->addWidget(note);

  cancel_ =
      new StyledButton({shown(Capture::cancel()), {}}, std::make_unique<CaptureSecondaryButtonStyle>(false), this);
  cancel_->setToolTip(shown(Capture::withKey(Capture::cancel(), Capture::escapeKey().resolved())));
  connect(cancel_, &QAbstractButton::clicked, this, [this] { model_->cancel(); });
  row->addWidget(cancel_);
}

// The digits and the spoken name are separate texts, so both are set here to stay in step.
void CaptureCountdownView::setSecondsLeft(std::int64_t secondsLeft) {
  number_->setClock(QString::number(secondsLeft));
  number_->setAccessibleName(shown(Capture::countdownSpoken(secondsLeft)));
}

}  // namespace quorvel
