/*
 * Builds the trim band once and afterwards only updates it. Clicks go straight to the window model
 * and change no widget themselves; the observers then call sync, which reads the models afresh and
 * pushes texts, enabled states and a bar snapshot into the widgets. All three observers share that
 * one sync, so it does not matter which of them reports a change first.
 */
#include "ProductUI/Widgets/Export/ExportTrimPaneView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPaintEvent>
#include <QVBoxLayout>

#include <optional>
#include <utility>

#include "Export/Models/ExportWindowModel.h"
#include "ProductUI/Models/ExportWindow/ExportClock.h"
#include "ProductUI/Models/ExportWindow/ExportTexts.h"
#include "ProductUI/Models/ExportWindow/ExportTrimBarState.h"
#include "ProductUI/Models/ExportWindow/ExportTrimSteps.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Export/ExportTrimBar.h"
#include "ProductUI/Widgets/Look/FocusedControlDisableGuard.h"
#include "ProductUI/Widgets/Look/MarkupButtonStyles.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Texts/MonoClock.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

using Palette::Token;

constexpr int trimSideMargin = 16;
constexpr int trimVerticalMargin = 10;
constexpr int trimSpacing = 8;
constexpr int trimEdgeSpacing = 4;
constexpr int endGroupGap = 6;

// The end edge's later button, for example, is 2 + 1 = 3, the last slot of steps_; the order must
// match the one noted at that array.
int trimStepIndex(ExportTrimEdge edge, bool later) { return (edge == ExportTrimEdge::start ? 0 : 2) + (later ? 1 : 0); }

// Only the family is replaced in the label's own font, so the size of the callout style stays.
TokenLabel* trimDigits(Token token, QWidget* parent) {
  auto* label = new TokenLabel(token, TextStyle::callout, parent);
  QFont digits = label->font();
  digits.setFamily(MonoClockLabel::fontFamily());
  label->setFont(digits);
  return label;
}

// sync passes every text again on each notification; a label whose text is unchanged is left
// alone.
void setTrimText(TokenLabel* label, const QString& text) {
  if (label->text() != text) label->setText(text);
}

}  // namespace

ExportTrimPaneView::ExportTrimPaneView(std::shared_ptr<ExportWindowModel> model,
                                       std::shared_ptr<ExportModel> exportModel, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), export_(std::move(exportModel)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(trimSideMargin, trimVerticalMargin, trimSideMargin, trimVerticalMargin);
  layout->setSpacing(trimSpacing);

  auto* header = new QHBoxLayout;
  header->setSpacing(trimSpacing);
  play_ = new StyledButton({}, std::make_unique<MarkupBarButtonStyle>(), this);
  connect(play_, &QAbstractButton::clicked, this, [this] { model_->togglePlayback(); });
  header->addWidget(play_);
  playhead_ = trimDigits(Token::textPrimary, this);
  header->addWidget(playhead_);
  header->addSpacing(trimSpacing);
  // The stretch takes the spare width, which keeps play and the playhead at the left and both edge
  // groups at the right.
  header->addStretch(1);
  header->addWidget(edgeGroup(ExportTrimEdge::start));
  header->addSpacing(endGroupGap);
  header->addWidget(edgeGroup(ExportTrimEdge::end));
  layout->addLayout(header);

  bar_ = new ExportTrimBar(model_, this);
  layout->addWidget(bar_);

  auto* lower = new QHBoxLayout;
  lower->setSpacing(trimSpacing);
  kept_ = trimDigits(Token::textPrimary, this);
  lower->addWidget(kept_, 0, Qt::AlignBaseline);
  lower->addSpacing(trimSpacing);
  lower->addStretch(1);
  whole_ =
      new StyledButton({shown(L10n::Export::wholeRecording()), {}}, std::make_unique<MarkupBarButtonStyle>(), this);
  whole_->setToolTip(shown(L10n::Export::wholeRecording()));
  connect(whole_, &QAbstractButton::clicked, this, [this] { model_->keepEverything(); });
  lower->addWidget(whole_);
  layout->addLayout(lower);

  auto* help = new TokenLabel(Token::textSecondary, TextStyle::caption, this);
  help->setWordWrap(true);
  help->setText(shown(L10n::Export::trimHelp()));
  layout->addWidget(help);

  // Observing starts once every widget exists, because sync uses them all without a null check.
  // The tokens are the last members and so are destroyed before the models they were obtained
  // from.
  modelToken_ = model_->observe([this] { sync(); });
  exportToken_ = export_->observe([this] { sync(); });
  trimToken_ = export_->trim().observe([this] { sync(); });
  // Fills the empty labels and sets the buttons now, without waiting for a first change.
  sync();
}

ExportTrimPaneView::~ExportTrimPaneView() = default;

StyledButton* ExportTrimPaneView::stepButton(ExportTrimEdge edge, bool later) const {
  return steps_[trimStepIndex(edge, later)];
}

// Besides returning the group, this stores its time label and both step buttons in the members
// that sync uses. It is meant to run once per edge: a second call would redirect those pointers to
// the newer widgets.
QWidget* ExportTrimPaneView::edgeGroup(ExportTrimEdge edge) {
  auto* group = new QWidget(this);
  auto* layout = new QHBoxLayout(group);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(trimEdgeSpacing);
  auto* name = new TokenLabel(Token::textSecondary, TextStyle::callout, group);
  name->setText(shown(L10n::Export::trimEdge(edge)));
  layout->addWidget(name);
  // Each call appends to the layout, so calling it before and after the time label is added puts
  // that label between the two buttons.
  const auto stepButton = [this, edge, group, layout](bool later) {
    const QString symbol = later ? QStringLiteral("chevron.right") : QStringLiteral("chevron.left");
    auto* button = new StyledButton({{}, symbol}, std::make_unique<MarkupIconButtonStyle>(false), group);
    const QString text = shown(L10n::Export::step(edge, later));
    // The button has a symbol but no title, so its accessible name has to be given here.
    button->setAccessibleName(text);
    button->setToolTip(text);
    connect(button, &QAbstractButton::clicked, this, [this, edge, later] { model_->step(edge, later ? 1 : -1); });
    steps_[trimStepIndex(edge, later)] = button;
    layout->addWidget(button);
  };
  stepButton(false);
  TokenLabel* time = trimDigits(Token::textPrimary, group);
  // A time narrower than this does not shrink the group, which keeps the buttons around it from
  // shifting as the digits change.
  time->setMinimumWidth(edgeTimeWidth);
  layout->addWidget(time);
  (edge == ExportTrimEdge::start ? startTime_ : endTime_) = time;
  stepButton(true);
  return group;
}

void ExportTrimPaneView::sync() {
  const ExportTrimModel& trim = export_->trim();
  const LocalizedText playTitle = model_->isPlaying() ? L10n::Export::pause() : L10n::Export::play();
  const ButtonLabel playLabel{shown(playTitle),
                              model_->isPlaying() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill")};
  // Title and symbol both follow isPlaying, so this one comparison also covers the accessible name
  // and the tooltip. The button starts with an empty label, so the first sync sets all three.
  if (play_->label() != playLabel) {
    play_->setLabel(playLabel);
    play_->setAccessibleName(playLabel.title);
    play_->setToolTip(shown(L10n::Capture::withKey(playTitle, L10n::Export::spaceKey().resolved())));
  }
  FocusedControlDisableGuard::setEnabled(play_, model_->showsPicture());
  const double duration = export_->source().duration();
  setTrimText(playhead_, shown(L10n::Export::time(model_->playheadSeconds(), duration)));
  setTrimText(startTime_, QString::fromStdString(ExportClock::string(trim.startSeconds())));
  setTrimText(endTime_, QString::fromStdString(ExportClock::string(trim.endSeconds())));
  const bool canEdit = model_->canEdit();
  for (const ExportTrimEdge edge : {ExportTrimEdge::start, ExportTrimEdge::end}) {
    for (const bool later : {false, true}) {
      // A click on a step button can lead back here and disable that very button once canStepTrim
      // turns false, and Qt takes the focus from a disabled widget. Every button of the pane is
      // therefore switched through the guard.
      FocusedControlDisableGuard::setEnabled(stepButton(edge, later), canStepTrim(trim, edge, later, canEdit));
    }
  }
  setTrimText(kept_, shown(L10n::Export::kept(trim.startSeconds(), trim.endSeconds())));
  // There is something to restore only when part of the recording is cut away.
  FocusedControlDisableGuard::setEnabled(whole_, !trim.isWhole() && canEdit);
  // When no snapshot can be made, the bar goes on showing the last one it was given.
  if (const std::optional<ExportTrimBarState> state = ExportTrimBarState::of(*model_)) bar_->apply(*state);
}

void ExportTrimPaneView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Palette::color(Token::window));
}

}  // namespace quorvel
