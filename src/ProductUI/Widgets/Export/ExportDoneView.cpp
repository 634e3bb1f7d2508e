/*
 * Builds the pane for a finished export and passes its button presses to the window model. The
 * widgets are made once in the constructor; setFile then fills in the name, the facts and the file
 * to drag, and can be called again for another file without a new view. The two failure lines
 * exist from the start, and a model observer only switches their visibility. The share picker's
 * anchor is published through the shared anchors object.
 */
#include "ProductUI/Widgets/Export/ExportDoneView.h"

#include <QHBoxLayout>

#include <utility>

#include "Export/Models/ExportWindowModel.h"
#include "ProductUI/Models/ExportWindow/ExportTexts.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Export/ExportAnchors.h"
#include "ProductUI/Widgets/Export/ExportDragSource.h"
#include "ProductUI/Widgets/Export/ExportFileNameLabel.h"
#include "ProductUI/Widgets/Export/ExportOutcomeLayout.h"
#include "ProductUI/Widgets/Look/FileDragHandle.h"
#include "ProductUI/Widgets/Look/MarkupButtonStyles.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Look/TokenSymbol.h"
#include "ProductUI/Widgets/Texts/MonoClock.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

ExportDoneView::ExportDoneView(std::shared_ptr<ExportWindowModel> model, const ExportedFile& file,
                               std::shared_ptr<ExportAnchors> anchors, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
  using Palette::Token;
  constexpr int titleSpacing = 8;
  constexpr int symbolSide = 20;
  const ExportOutcomeLayout::Parts parts = ExportOutcomeLayout::make(this, 6);

  auto* title = new QHBoxLayout;
  title->setSpacing(titleSpacing);
  title->addStretch(1);
  title->addWidget(new TokenSymbol(QStringLiteral("checkmark.circle.fill"), Token::success, symbolSide, this));
  auto* titleText = new TokenLabel(Token::textPrimary, TextStyle::title3, this, QFont::DemiBold);
  titleText->setText(shown(L10n::Export::doneTitle()));
  title->addWidget(titleText);
  title->addStretch(1);
  parts.content->addLayout(title);
  name_ = new ExportFileNameLabel(this);
  parts.content->addWidget(name_, 0, Qt::AlignHCenter);
  facts_ = new TokenLabel(Token::textSecondary, TextStyle::callout, this);
  // The facts use the clock label's font family at the callout size.
  QFont digits = facts_->font();
  digits.setFamily(MonoClockLabel::fontFamily());
  facts_->setFont(digits);
  parts.content->addWidget(facts_, 0, Qt::AlignHCenter);
  // This helper and barButton hold `parts` by reference, so they can be used only inside the
  // constructor; showFailures holds just `this` and can therefore stay on as the observer.
  const auto failureLine = [this, &parts](const LocalizedText& text) {
    auto* line = new TokenLabel(Token::warning, TextStyle::callout, this);
    line->setText(shown(text));
    parts.content->addWidget(line, 0, Qt::AlignHCenter);
    return line;
  };
  revealFailure_ = failureLine(L10n::Export::revealFailed());
  shareFailure_ = failureLine(L10n::Export::shareFailed());
  const auto showFailures = [this] {
    revealFailure_->setVisible(model_->revealFailed());
    shareFailure_->setVisible(model_->shareFailed());
  };
  // Run once by hand so that both lines start in the model's present state, hidden unless a
  // failure is already recorded.
  showFailures();
  token_ = model_->observe(showFailures);

  handle_ = new FileDragHandle(shown(L10n::Export::drag()), this);
  auto* handleLayout = new QHBoxLayout(handle_);
  handleLayout->setContentsMargins(0, 0, 0, 0);
  // The source sits inside the handle with no margins, so the handle's area is what the pointer
  // picks the file up from.
  dragSource_ = new ExportDragSource(file.url, handle_);
  dragSource_->setToolTip(shown(L10n::Export::dragHelp()));
  handleLayout->addWidget(dragSource_);
  parts.buttons->addWidget(handle_);
  const auto barButton = [this, &parts](const LocalizedText& text) {
    auto* button = new StyledButton({shown(text), {}}, std::make_unique<MarkupBarButtonStyle>(), this);
    button->setToolTip(shown(text));
    parts.buttons->addWidget(button);
    return button;
  };
  reveal_ = barButton(L10n::Export::reveal());
  connect(reveal_, &QAbstractButton::clicked, this, [this] { model_->reveal(); });
  share_ = barButton(L10n::Export::share());
  connect(share_, &QAbstractButton::clicked, this, [this] { model_->share(); });
  // As a child of the Share button, the anchor moves with it and is deleted with it, which empties
  // the QPointer in the anchors.
  auto* shareAnchor = new QWidget(share_);
  shareAnchor->setGeometry(0, 0, 0, 0);
  // Anchors may be null, and then no anchor is published. A later done view given the same anchors
  // replaces the one set here.
  if (anchors) anchors->share = shareAnchor;
  parts.buttons->addStretch(1);
  again_ = barButton(L10n::Export::again());
  connect(again_, &QAbstractButton::clicked, this, [this] { model_->chooseAgain(); });
  done_ = new StyledButton({shown(L10n::Export::done()), {}}, std::make_unique<CapturePrimaryButtonStyle>(), this);
  done_->setToolTip(shown(L10n::Capture::withKey(L10n::Export::done(), L10n::Capture::returnKey().resolved())));
  connect(done_, &QAbstractButton::clicked, this, [this] { model_->done(); });
  parts.buttons->addWidget(done_);
  // Last, because setFile writes to the name, facts and drag source, which must all exist by now.
  setFile(file);
}

void ExportDoneView::setFile(const ExportedFile& file) {
  // Only the last part of the path is shown: /clips/Demo.mp4 gives Demo.mp4.
  name_->setName(QString::fromStdString(file.url.filename().string()));
  facts_->setText(shown(L10n::Export::exported(file)));
  // The drag source keeps its own file, so it is changed along with the texts; otherwise a drag
  // would still carry the earlier file.
  dragSource_->setFile(file.url);
}

}  // namespace quorvel
