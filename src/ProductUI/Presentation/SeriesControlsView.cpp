/*
 * Builds the widgets of the series controls once and refills them from the controller's state at
 * each notification. The constructor creates every line and the button before it starts observing;
 * render() then decides what is visible, whether Stop is enabled and how tall the view is. A click
 * and Return both only ask the controller to stop, and the view changes when the state does.
 */
#include "ProductUI/Presentation/SeriesControlsView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <utility>
#include <variant>

#include "ProductUI/Models/Series/SeriesTexts.h"
#include "ProductUI/Widgets/Accessibility/AccessibleHeading.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

constexpr int controlsPadding = 16;

TokenLabel* controlsLine(Palette::Token token, TextStyle style, QWidget* parent) {
  auto* label = new TokenLabel(token, style, parent);
  label->setWordWrap(true);
  return label;
}

}  // namespace

SeriesControlsView::SeriesControlsView(std::shared_ptr<SeriesControlling> controller, QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)) {
  // Lets the view itself hold the keyboard focus, so that keyPressEvent() gets Return.
  setFocusPolicy(Qt::StrongFocus);
  setFixedWidth(fixedWidth);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(controlsPadding, controlsPadding, controlsPadding, controlsPadding);
  column_->setSpacing(12);

  title_ = new TokenLabel(Palette::Token::textPrimary, TextStyle::headline, this, QFont::DemiBold);
  title_->setText(shown(L10n::Series::controlsTitle()));
  markAsHeading(*title_);
  column_->addWidget(title_);

  progress_ = new QWidget(this);
  auto* groups = new QVBoxLayout(progress_);
  groups->setContentsMargins(0, 0, 0, 0);
  groups->setSpacing(12);
  auto* facts = new QVBoxLayout;
  facts->setSpacing(4);
  // The loop variable is a reference to the pointer, so each new label lands in the member array
  // that render() indexes.
  for (TokenLabel*& line : facts_) {
    line = controlsLine(Palette::Token::textPrimary, TextStyle::body, progress_);
    facts->addWidget(line);
  }
  groups->addLayout(facts);
  auto* times = new QVBoxLayout;
  times->setSpacing(4);
  for (TokenLabel*& line : times_) {
    line = controlsLine(Palette::Token::textSecondary, TextStyle::callout, progress_);
    times->addWidget(line);
  }
  groups->addLayout(times);
  column_->addWidget(progress_);

  auto* row = new QHBoxLayout;
  row->addStretch();
  stop_ = new StyledButton(ButtonLabel{shown(L10n::Series::stop()), {}}, std::make_unique<CapturePrimaryButtonStyle>(),
                           this);
  stop_->setToolTip(shown(L10n::Series::stopHelp()));
  QObject::connect(stop_, &QAbstractButton::clicked, this, [this] { controller_->stop(); });
  row->addWidget(stop_);
  finishing_ = new TokenLabel(Palette::Token::textSecondary, TextStyle::body, this);
  finishing_->setText(shown(L10n::Series::finishing()));
  row->addWidget(finishing_);
  column_->addLayout(row);

  // Observing waits until all widgets exist, because render() touches them; the direct call shows
  // the present state without waiting for a change.
  following_ = controller_->observe([this] { render(); });
  render();
}

// isHidden() asks about the block's own flag, so the answer also holds while the view is not yet
// on screen, when isVisible() would be false.
bool SeriesControlsView::showsProgress() const { return !progress_->isHidden(); }

QSize SeriesControlsView::sizeHint() const {
  // Wrapped lines make the height depend on the width, so it is asked for at the fixed width;
  // without a usable answer the layout's plain size hint serves.
  const int height = column_->hasHeightForWidth() ? column_->totalHeightForWidth(fixedWidth) : -1;
  return {fixedWidth, height > 0 ? height : column_->totalSizeHint().height()};
}

void SeriesControlsView::render() {
  const SeriesState& state = controller_->state();
  const std::optional<SeriesProgress> progress = state.progress();
  progress_->setVisible(progress.has_value());
  if (progress) {
    facts_[0]->setText(shown(L10n::Series::interval(progress->interval)));
    facts_[1]->setText(shown(L10n::Series::kept(progress->kept)));
    facts_[2]->setText(shown(L10n::Series::unchanged(progress->unchanged)));
    facts_[3]->setText(shown(L10n::Series::saved(progress->bytes)));
    times_[0]->setText(shown(L10n::Series::endsBy(progress->endsBy)));
    times_[1]->setText(shown(L10n::Series::later()));
  }
  const bool finishing = std::holds_alternative<SeriesState::Finishing>(state.value);
  finishing_->setVisible(finishing);
  stop_->setVisible(!finishing);
  // In a state that is neither running nor finishing, Stop stays visible but cannot be pressed.
  stop_->setEnabled(std::holds_alternative<SeriesState::Running>(state.value));
  // Drops the layout's cached sizes first, so that the new texts and visibility count in the
  // height fixed next.
  column_->invalidate();
  setFixedHeight(sizeHint().height());
}

void SeriesControlsView::keyPressEvent(QKeyEvent* event) {
  // Enter on the keypad carries the keypad modifier, so that one is ignored; with Shift or Control
  // held the key goes to the base class.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    // Accepted even when Stop is hidden or disabled, so that Return does not travel on to a parent
    // widget.
    event->accept();
    if (!stop_->isHidden() && stop_->isEnabled()) controller_->stop();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace quorvel
