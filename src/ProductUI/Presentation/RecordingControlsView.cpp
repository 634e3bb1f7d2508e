/*
 * Builds all the rows of the controls once and then only fills, shows and hides them; the phase
 * pill alone is made anew. Each change the controller reports runs render(), which keeps the
 * indicator in shown_ and refits the height. Clicks and keys end in pauseOrResume() and stop(),
 * which check shown_ before they start a task on the controller. The result comes back through the
 * observer, so the buttons never change the display themselves.
 */
#include "ProductUI/Presentation/RecordingControlsView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <utility>

#include "ProductUI/Models/Recording/RecordingTexts.h"
#include "ProductUI/Models/Texts/ClockText.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/FocusedControlDisableGuard.h"
#include "ProductUI/Widgets/Look/StatusPill.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Look/TokenSymbol.h"
#include "ProductUI/Widgets/Texts/MonoClock.h"
#include "ProductUI/Widgets/Texts/ShownText.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {
namespace {

using Phase = RecordingIndicator::Phase;

constexpr int recordingControlsPadding = 16;
constexpr int recordingBadgeSide = 12;
constexpr int recordingNoteSide = 14;

// Starting and finishing share the neutral style; they are listed, not left to a default, so that
// a compiler can warn when a new phase is added.
StatusPill::Style pillStyle(Phase phase) {
  switch (phase) {
    case Phase::recording:
      return StatusPill::Style::recording;
    case Phase::paused:
      return StatusPill::Style::warning;
    case Phase::starting:
    case Phase::finishing:
      break;
  }
  return StatusPill::Style::neutral;
}

TokenLabel* wrappingLine(Palette::Token token, QWidget* parent) {
  auto* label = new TokenLabel(token, TextStyle::callout, parent);
  label->setWordWrap(true);
  return label;
}

// A warning symbol before a wrapped line, both in the warning colour.
QWidget* warningNote(const QString& text, QWidget* parent) {
  auto* note = new QWidget(parent);
  auto* row = new QHBoxLayout(note);
  row->setContentsMargins(0, 2, 0, 0);
  row->setSpacing(6);
  auto* symbol = new TokenSymbol(QStringLiteral("exclamationmark.triangle.fill"), Palette::Token::warning,
                                 recordingNoteSide, note);
  row->addWidget(symbol, 0, Qt::AlignTop);
  TokenLabel* line = wrappingLine(Palette::Token::warning, note);
  line->setText(text);
  row->addWidget(line, 1);
  return note;
}

// The button starts without a label: render() gives Pause its label with the phase, while Stop
// gets its own once in the constructor. The expanding width lets the two share the row.
StyledButton* controlButton(std::unique_ptr<CaptureButtonStyle> style, QWidget* parent) {
  auto* button = new StyledButton({}, std::move(style), parent);
  button->setFocusPolicy(Qt::TabFocus);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return button;
}

}  // namespace

RecordingControlsView::RecordingControlsView(Executor& mainExecutor, std::shared_ptr<RecordingControlling> controller,
                                             QWidget* parent)
    : QWidget(parent), main_(mainExecutor), controller_(std::move(controller)) {
  // The view takes the keyboard itself, so Space and Return work through keyPressEvent() before
  // anyone has tabbed to a button.
  setFocusPolicy(Qt::StrongFocus);
  setFixedWidth(fixedWidth);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(recordingControlsPadding, recordingControlsPadding, recordingControlsPadding,
                              recordingControlsPadding);
  column_->setSpacing(12);

  idle_ = wrappingLine(Palette::Token::textSecondary, this);
  idle_->setFont(textFont(TextStyle::body));
  idle_->setText(shown(L10n::Recording::notRecording()));
  column_->addWidget(idle_);

  running_ = new QWidget(this);
  auto* runningColumn = new QVBoxLayout(running_);
  runningColumn->setContentsMargins(0, 0, 0, 0);
  runningColumn->setSpacing(12);
  auto* facts = new QVBoxLayout;
  facts->setSpacing(6);

  statusRow_ = new QHBoxLayout;
  statusRow_->setSpacing(8);
  // The stretch keeps the badge at the right edge; render() inserts the pill at index 0, to the
  // left of it.
  statusRow_->addStretch();
  badge_ = new QWidget(running_);
  auto* badgeRow = new QHBoxLayout(badge_);
  badgeRow->setContentsMargins(0, 0, 0, 0);
  badgeRow->setSpacing(4);
  badgeSymbol_ = new TokenSymbol(QStringLiteral("mic.fill"), Palette::Token::textSecondary, recordingBadgeSide, badge_);
  badgeRow->addWidget(badgeSymbol_);
  badgeText_ = new TokenLabel(Palette::Token::textSecondary, TextStyle::caption, badge_);
  badgeRow->addWidget(badgeText_);
  statusRow_->addWidget(badge_);
  facts->addLayout(statusRow_);

  clock_ = new MonoClockLabel(MonoClockSize::display, running_);
  clock_->setAccessibleName(shown(L10n::Recording::elapsedLabel()));
  facts->addWidget(clock_);
  mode_ = wrappingLine(Palette::Token::textSecondary, running_);
  facts->addWidget(mode_);
  blankNote_ = warningNote(shown(L10n::Recording::blankPictureNote()), running_);
  facts->addWidget(blankNote_);
  silentNote_ = warningNote(shown(L10n::Recording::microphoneSilentNote()), running_);
  facts->addWidget(silentNote_);
  runningColumn->addLayout(facts);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  pause_ = controlButton(std::make_unique<CaptureSecondaryButtonStyle>(), running_);
  QObject::connect(pause_, &QAbstractButton::clicked, this, [this] { pauseOrResume(); });
  buttons->addWidget(pause_);
  stop_ = controlButton(std::make_unique<CapturePrimaryButtonStyle>(), running_);
  stop_->setLabel({shown(L10n::Recording::stop()), QStringLiteral("stop.fill")});
  stop_->setToolTip(shown(L10n::Recording::stopHelp()));
  QObject::connect(stop_, &QAbstractButton::clicked, this, [this] { stop(); });
  buttons->addWidget(stop_);
  runningColumn->addLayout(buttons);
  column_->addWidget(running_);

  // Space reaches a focused button before this view: it is taken there.
  pause_->installEventFilter(this);
  stop_->installEventFilter(this);

  // Following starts last because render() writes to the widgets made above; the call after it
  // fills them for the first time.
  following_ = controller_->observe([this] { render(); });
  render();
}

// Asks for the row's own hidden flag. isVisible() would also be false while the window around the
// view is not on screen.
bool RecordingControlsView::showsRecording() const { return !running_->isHidden(); }

QSize RecordingControlsView::sizeHint() const {
  // The wrapped lines make the height depend on the width, so the layout is asked for its height
  // at the fixed width; its plain size hint serves when it gives none.
  const int height = column_->hasHeightForWidth() ? column_->totalHeightForWidth(fixedWidth) : -1;
  return {fixedWidth, height > 0 ? height : column_->totalSizeHint().height()};
}

void RecordingControlsView::render() {
  const std::optional<RecordingIndicator> indicator = RecordingIndicator::from(controller_->state());
  // shown_ takes the new value at once, while the old one stays in before for the phase
  // comparison. When a recording ends, shown_ becomes empty, so the next one gets a new pill even
  // if it begins in the phase the last one ended in.
  const std::optional<RecordingIndicator> before = std::exchange(shown_, indicator);
  idle_->setVisible(!indicator);
  running_->setVisible(indicator.has_value());
  if (!indicator) {
    // The layout caches its sizes; they are dropped so that the height is measured from the rows
    // visible now.
    column_->invalidate();
    setFixedHeight(sizeHint().height());
    return;
  }
  const Phase phase = indicator->phase;
  // Only a change of phase rebuilds the pill and relabels the button. An update that moves the
  // clock from 12 to 13 seconds within one phase leaves both alone.
  if (!before || before->phase != phase) {
    auto* pill =
        new StatusPill(shown(L10n::Recording::status(phase)), pillStyle(phase), phase == Phase::recording, running_);
    statusRow_->insertWidget(0, pill);
    // The old pill is deleted once control is back in the event loop, not in the middle of this
    // update.
    if (pill_ != nullptr) pill_->deleteLater();
    pill_ = pill;
    if (phase == Phase::paused) {
      pause_->setLabel({shown(L10n::Recording::resume()), QStringLiteral("play.fill")});
      pause_->setToolTip(shown(L10n::Recording::resumeHelp()));
    } else {
      pause_->setLabel({shown(L10n::Recording::pause()), QStringLiteral("pause.fill")});
      pause_->setToolTip(shown(L10n::Recording::pauseHelp()));
    }
  }

  badge_->setVisible(indicator->hasMicrophone);
  // A silent microphone keeps its badge but loses the symbol, and the text turns to the warning
  // colour.
  badgeSymbol_->setVisible(!indicator->microphoneIsSilent);
  if (indicator->microphoneIsSilent) {
    badgeText_->setText(shown(L10n::Recording::microphoneSilent()));
    badgeText_->setToken(Palette::Token::warning);
  } else {
    badgeText_->setText(shown(L10n::Recording::microphoneOn()));
    badgeText_->setToken(Palette::Token::textSecondary);
  }

  // Without an elapsed time the clock shows zero in the tertiary colour, which tells it from a
  // recording that really stands at 0 seconds, shown in the primary colour.
  const QString clock = QString::fromStdString(ClockText::string(indicator->elapsedSeconds.value_or(0)));
  Palette::setTokenColor(*clock_, QPalette::WindowText,
                         indicator->elapsedSeconds ? Palette::Token::textPrimary : Palette::Token::textTertiary);
  clock_->setClock(clock);
  clock_->setAccessibleDescription(clock);
  mode_->setText(shown(L10n::Recording::mode(indicator->mode)));
  blankNote_->setVisible(indicator->pictureIsBlank);
  silentNote_->setVisible(indicator->microphoneIsSilent);

  // One button does both operations, so either being possible enables it.
  FocusedControlDisableGuard::setEnabled(pause_, indicator->canPause() || indicator->canResume());
  FocusedControlDisableGuard::setEnabled(stop_, indicator->canStop());
  column_->invalidate();
  setFixedHeight(sizeHint().height());
}

void RecordingControlsView::pauseOrResume() {
  // Space comes here without passing through the button, so its disabled state does not stop the
  // call; the indicator last shown decides. In a phase that allows neither operation nothing
  // happens.
  if (!shown_) return;
  if (shown_->canPause()) {
    spawn(main_, controller_->pause());
  } else if (shown_->canResume()) {
    spawn(main_, controller_->resume());
  }
}

void RecordingControlsView::stop() {
  // Return skips the button too, so the same check is made here.
  if (shown_ && shown_->canStop()) spawn(main_, controller_->stop());
}

bool RecordingControlsView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is masked out, so it does not count as a modifier; Space with Shift or
    // Control goes on to the button.
    if (key->key() == Qt::Key_Space && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      // Only the first press acts: a held key would otherwise switch between pause and resume over
      // and over. Repeats and the release are still swallowed, since a button clicks on the
      // release of Space and Stop would be pressed.
      if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) pauseOrResume();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Handles the keys that reach the view itself, by the same rule for Space as the filter on the
// buttons.
void RecordingControlsView::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && event->key() == Qt::Key_Space) {
    event->accept();
    if (!event->isAutoRepeat()) pauseOrResume();
    return;
  }
  // Enter on the keypad arrives as Key_Enter with the keypad flag, which is why plain ignores that
  // flag.
  if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    event->accept();
    stop();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace quorvel
