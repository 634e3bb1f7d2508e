/*
 * Lays out a scroll area above a footer and keeps both in step with the model's current page.
 * Clicks on Back and Continue only call the model; the observer on its page then runs showPage(),
 * which replaces the page view and refreshes the footer. The scroll area, footer widgets and
 * layouts are made once and serve every page, so whatever depends on the page has to be set again
 * in showPage().
 */
#include "ProductUI/Widgets/Welcome/OnboardingView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <utility>

#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Look/Hairline.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Texts/ShownText.h"
#include "ProductUI/Widgets/Welcome/OnboardingIntroPageView.h"
#include "ProductUI/Widgets/Welcome/OnboardingLibraryPageView.h"
#include "ProductUI/Widgets/Welcome/OnboardingMicrophonePageView.h"
#include "ProductUI/Widgets/Welcome/OnboardingScreenPageView.h"
#include "ProductUI/Widgets/Welcome/OnboardingShortcutsPageView.h"

namespace quorvel {
namespace {

namespace Shell = L10n::Shell;

// The buttons' own side padding, outside their labels.
constexpr int buttonLabelPadding = 14;

}  // namespace

OnboardingView::OnboardingView(std::shared_ptr<OnboardingModel> model, Executor& mainExecutor, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), main_(mainExecutor) {
  // `size` is the class constant, 600 by 490, which hides QWidget::size() here.
  setFixedSize(size);
  auto* frame = new QVBoxLayout(this);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->setSpacing(0);

  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Made without a parent, since setWidget() takes ownership. Pages placed in it inherit its font.
  auto* area = new QWidget;
  area->setFont(textFont(TextStyle::body));
  area_ = new QVBoxLayout(area);
  area_->setContentsMargins(36, 30, 36, 12);
  area_->setSpacing(0);
  // Takes up the height a short page leaves over, so that the page stays at the top; showPage()
  // inserts in front of it.
  area_->addStretch(1);
  scroll_->setWidget(area);
  area->installEventFilter(this);
  scroll_->viewport()->setAutoFillBackground(false);
  // Has to follow setWidget(), which turns the content's background filling on.
  area->setAutoFillBackground(false);
  frame->addWidget(scroll_, 1);
  frame->addWidget(makeHairline(this));

  auto* footer = new QHBoxLayout;
  footer->setContentsMargins(20, 14, 20, 14);
  footer->setSpacing(10);
  indicator_ = new TokenLabel(Palette::Token::textSecondary, TextStyle::callout, this);
  footer->addWidget(indicator_, 0, Qt::AlignVCenter);
  footer->addStretch(1);
  back_ =
      new StyledButton({shown(Shell::welcomeBack()), {}}, std::make_unique<CaptureSecondaryButtonStyle>(false), this);
  footer->addWidget(back_, 0, Qt::AlignVCenter);
  continue_ = new StyledButton({}, std::make_unique<CapturePrimaryButtonStyle>(), this);
  // Counts the padding on both sides, 64 + 2 * 14 = 92, so that a short label cannot make the
  // button narrower than that.
  continue_->setMinimumWidth(continueLabelWidth + 2 * buttonLabelPadding);
  footer->addWidget(continue_, 0, Qt::AlignVCenter);
  frame->addLayout(footer);

  connect(back_, &QAbstractButton::clicked, this, [this] { model_->back(); });
  connect(continue_, &QAbstractButton::clicked, this, [this] { model_->advance(); });
  following_ = model_->page().observe([this] { showPage(); });
  // Shows the page the model is on already, without waiting for a change. It comes last because
  // showPage() uses the area, the indicator and both buttons.
  showPage();
}

// The scroll area measures its content's height for its width only when the content is resized, so a
// page that changes in place (a new page, a permission's answer) has it measure again, once the
// content's layout has settled.
bool OnboardingView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->widget() && event->type() == QEvent::LayoutRequest) {
    // The flag is true already; the call is made for the new measurement it sets off. With scroll_
    // as its context, a queued call is discarded if the scroll area is destroyed first.
    QMetaObject::invokeMethod(
        scroll_, [scroll = scroll_] { scroll->setWidgetResizable(true); }, Qt::QueuedConnection);
  }
  // The request is only watched, not consumed, so the content's layout still receives it.
  return QWidget::eventFilter(watched, event);
}

void OnboardingView::showPage() {
  // Null on the first call. Leaving the layout does not hide a widget, hence hide(); deleteLater()
  // lets a page whose own event caused the change finish handling it before it is destroyed.
  if (page_ != nullptr) {
    area_->removeWidget(page_);
    page_->hide();
    page_->deleteLater();
  }
  // A new page needs a case here: without one, page_ would keep pointing to the view just given up
  // for deletion.
  switch (model_->page().get()) {
    case OnboardingPage::welcome:
      page_ = new OnboardingIntroPageView(model_->productName());
      break;
    case OnboardingPage::screenRecording:
      page_ = new OnboardingScreenPageView(model_, main_);
      break;
    case OnboardingPage::microphone:
      page_ = new OnboardingMicrophonePageView(model_, main_);
      break;
    case OnboardingPage::shortcuts:
      page_ = new OnboardingShortcutsPageView(model_, main_);
      break;
    case OnboardingPage::library:
      page_ = new OnboardingLibraryPageView(model_, main_);
      break;
  }
  page_->setKeyboardFallback([continueButton = continue_] { continueButton->setFocus(Qt::OtherFocusReason); });
  area_->insertWidget(0, page_);
  // The scroll area is shared, so the new page would otherwise open at the old one's scroll
  // position.
  scroll_->verticalScrollBar()->setValue(0);
  indicator_->setText(shown(Shell::welcomePage(model_->pageNumber(), OnboardingModel::pageCount)));
  back_->setVisible(!model_->isFirstPage());
  continue_->setLabel({shown(model_->isLastPage() ? Shell::welcomeDone() : Shell::welcomeContinue()), {}});
}

}  // namespace quorvel
