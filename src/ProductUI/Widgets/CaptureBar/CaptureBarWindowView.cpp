/*
 * Swaps one child view for another as the model's stage changes and passes the resulting size to
 * the onSize callback. All the children sit in one layout, which leaves hidden widgets out, so its
 * size hint is that of the child on show. On a model change refresh first hands the stage's data
 * to the child, then shows it and reports the size; layout requests lead to a report as well.
 */
#include "ProductUI/Widgets/CaptureBar/CaptureBarWindowView.h"

#include <QEvent>
#include <QLayout>
#include <QVBoxLayout>

#include <utility>

#include "CaptureBar/Bar/CaptureBarModel.h"
#include "ProductUI/Widgets/CaptureBar/CaptureBarView.h"
#include "ProductUI/Widgets/CaptureBar/CaptureCountdownView.h"
#include "ProductUI/Widgets/CaptureBar/CaptureExplainerView.h"
#include "ProductUI/Widgets/CaptureBar/CaptureFailureView.h"

namespace quorvel {

CaptureBarWindowView::CaptureBarWindowView(std::shared_ptr<CaptureBarModel> model, Executor& mainExecutor,
                                           const std::string& productName, std::function<void(QSize)> onSize,
                                           QWidget* parent)
    : QWidget(parent), model_(std::move(model)), onSize_(std::move(onSize)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  bar_ = new CaptureBarView(model_, this);
  countdown_ = new CaptureCountdownView(model_, this);
  explainer_ = new CaptureExplainerView(model_, mainExecutor, productName, this);
  failure_ = new CaptureFailureView(model_, this);
  placeholder_ = new QWidget(this);
  placeholder_->setFixedSize(1, 1);
  for (QWidget* child : {static_cast<QWidget*>(bar_), static_cast<QWidget*>(countdown_),
                         static_cast<QWidget*>(explainer_), static_cast<QWidget*>(failure_), placeholder_}) {
    // An explicitly hidden child stays hidden when its parent is shown, so nothing appears until
    // showContent picks it.
    child->hide();
    layout->addWidget(child, 0, Qt::AlignCenter);
  }
  refresh();
  observation_ = model_->observe([this] { refresh(); });
}

CaptureBarWindowView::~CaptureBarWindowView() = default;

void CaptureBarWindowView::refresh() {
  using Stage = CaptureBarStage;
  const Stage& stage = model_->stage();
  if (stage.is<Stage::Selecting>() || stage.is<Stage::Presented>()) {
    showContent(bar_);
  } else if (const auto* counting = std::get_if<Stage::CountingDown>(&stage.value)) {
    // The data goes in before the child is shown and measured, so neither the view nor the
    // reported size reflects an earlier stage.
    countdown_->setSecondsLeft(counting->secondsLeft);
    showContent(countdown_);
  } else if (const auto* explaining = std::get_if<Stage::ExplainingScreenRecording>(&stage.value)) {
    explainer_->setAsked(explaining->asked);
    showContent(explainer_);
  } else if (const auto* failed = std::get_if<Stage::Failed>(&stage.value)) {
    failure_->setError(failed->error);
    showContent(failure_);
  } else {
    showContent(placeholder_);
  }
  reportSize();
}

void CaptureBarWindowView::showContent(QWidget* content) {
  // A change within a stage, such as a countdown going from 3 to 2, keeps the same child and skips
  // the hide and show.
  if (content == shown_) return;
  // The old child is hidden first, so the layout does not count two at once.
  if (shown_ != nullptr) shown_->hide();
  shown_ = content;
  shown_->show();
}

// Sizes are read once the layout has settled, never from a resize, which the panel's own sizing causes.
bool CaptureBarWindowView::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // Qt posts this event when a child's size hint changes, which catches growth that happens
  // without a new stage.
  if (event->type() == QEvent::LayoutRequest) reportSize();
  return handled;
}

void CaptureBarWindowView::reportSize() {
  // Hidden windows settle no layouts of their own, so the content's layout is settled here first.
  if (shown_->layout() != nullptr) {
    shown_->layout()->invalidate();
    shown_->layout()->activate();
  }
  // Drops the cached size hint, which may still be that of the previous content.
  layout()->invalidate();
  const QSize size = sizeHint();
  // The placeholder's 1 × 1 ends here, and so does a repeated size. reported_ is stored before the
  // callback runs, so a callback that leads back here with the same size stops at this test.
  if (size.width() <= 1 || size.height() <= 1 || size == reported_) return;
  reported_ = size;
  if (onSize_) onSize_(size);
}

}  // namespace quorvel
