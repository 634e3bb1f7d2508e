/*
 * Builds the bar's controls and options menu once and then keeps them in line with the model.
 * Clicks and menu choices go to the model; its change notice runs refresh, which reads the model
 * again and sets labels, tooltips, selection and visibility. Handlers therefore leave the look of
 * the buttons alone. Texts that depend on state are left empty in build and filled by refresh, so
 * the bar is complete after the first refresh.
 */
#include "ProductUI/Widgets/CaptureBar/CaptureBarView.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <cctype>
#include <string>
#include <utility>

#include "CaptureBar/Bar/CaptureBarModel.h"
#include "CaptureBar/Bar/CaptureKeyboard.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Look/CaptureSurface.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Look/TokenSymbol.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

using Palette::Token;
namespace Capture = L10n::Capture;

// The position here is also the index into timerActions_, in buildMenu, refresh and
// selfTimerAction, so the order and the length of three must match the header.
constexpr std::array<SelfTimer, 3> selfTimers{SelfTimer::off, SelfTimer::fiveSeconds, SelfTimer::tenSeconds};
// Single screenshots first, then the intervals.
constexpr std::array<std::optional<SeriesInterval>, 4> seriesChoices{std::nullopt, allSeriesIntervals[0],
                                                                     allSeriesIntervals[1], allSeriesIntervals[2]};

// A hairline between groups of controls.
class Divider final : public QWidget {
 public:
  // Nine pixels wide: the line at x = 4 with four clear pixels on either side, which paintEvent
  // relies on.
  explicit Divider(QWidget* parent) : QWidget(parent) { setFixedSize(1 + 2 * 4, 30); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(QRect(4, 0, 1, height()), Palette::color(Token::hairline));
  }
};

QString symbolOf(ShotMode mode) {
  // With no default case the compiler can warn when a mode is added. The empty return below is
  // reached just for a value outside the enumeration.
  switch (mode) {
    case ShotMode::area:
      return "rectangle.dashed";
    case ShotMode::window:
      return "app.window";
    case ShotMode::fullScreen:
      return "display";
  }
  return {};
}

QString symbolOf(RecordMode mode) {
  switch (mode) {
    case RecordMode::app:
      return "app.window";
    case RecordMode::area:
      return "rectangle.dashed";
    case RecordMode::screen:
      return "display";
  }
  return {};
}

std::string upperCased(std::string_view key) {
  std::string upper(key);
  // toupper is undefined for negative values, which a plain char can hold, hence the step through
  // unsigned char. The key "m" becomes "M".
  for (char& character : upper) character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
  return upper;
}

// The control's title and its key, for its tooltip.
QString withKey(const LocalizedText& title, std::string_view key) {
  return shown(Capture::withKey(title, upperCased(key)));
}

std::unique_ptr<CaptureButtonStyle> entryStyle(bool selected, int minWidth) {
  return std::make_unique<CaptureEntryButtonStyle>(selected, minWidth);
}

// The model tells on every pointer move: styles are only replaced when their state changes.
void setSelected(StyledButton* button, bool selected, int minWidth) {
  // The selected flag alone is compared, so a different minWidth would not take effect by itself.
  // Callers pass the width the button was built with: 64 for the main entries, 48 for the timer
  // and the series. A button with another kind of style gives null here and gets a new style.
  const auto* style = dynamic_cast<const CaptureEntryButtonStyle*>(&button->buttonStyle());
  if (style == nullptr || style->isSelected() != selected) button->setButtonStyle(entryStyle(selected, minWidth));
}

void setOn(StyledButton* button, bool on) {
  const auto* style = dynamic_cast<const CaptureChipButtonStyle*>(&button->buttonStyle());
  if (style == nullptr || style->isOn() != on) button->setButtonStyle(std::make_unique<CaptureChipButtonStyle>(on));
}

CaptureActivity busyActivity(SeriesBlock block) {
  return block == SeriesBlock::recording ? CaptureActivity::recording : CaptureActivity::series;
}

void setShown(QWidget* widget, bool shown) {
  // isVisibleTo tells whether the widget would show once its parent does, so the test also works
  // while the bar is hidden. With isVisible, a row to be hidden in a hidden bar would already
  // count as hidden, setVisible(false) would be skipped, and the row would appear with the bar.
  if (widget->isVisibleTo(widget->parentWidget()) != shown) widget->setVisible(shown);
}

// An action group is exclusive by default, so a choice made by the user unchecks the one before
// it. The menu owns the action; the group just ties the choices together.
QAction* addChoice(QMenu* menu, QActionGroup* group, const QString& title) {
  QAction* action = menu->addAction(title);
  action->setCheckable(true);
  group->addAction(action);
  return action;
}

}  // namespace

CaptureBarView::CaptureBarView(std::shared_ptr<CaptureBarModel> model, QWidget* parent)
    : OutlinedPanel(CaptureSurface::cornerRadius, parent), model_(std::move(model)) {
  // refresh writes through the pointers that build fills, so build must come first. The direct
  // refresh gives the bar its first state without waiting for the model to change.
  build();
  refresh();
  observation_ = model_->observe([this] { refresh(); });
}

CaptureBarView::~CaptureBarView() = default;

// These getters are defined here because the header just declares TokenLabel, and turning its
// pointer into a QLabel pointer needs the full class.
QLabel* CaptureBarView::appSoundNote() const { return appSoundNote_; }
QLabel* CaptureBarView::hintLine() const { return hint_; }
QLabel* CaptureBarView::seriesStopLine() const { return stopLine_; }
QLabel* CaptureBarView::refusalText() const { return refusalText_; }

void CaptureBarView::build() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 10, 12, 10);
  column->setSpacing(8);
  // Ties the bar's size to the layout's size hint, so showing or hiding a row makes the bar grow
  // or shrink.
  column->setSizeConstraint(QLayout::SetFixedSize);

  auto* main = new QHBoxLayout;
  main->setSpacing(6);
  close_ = new StyledButton({{}, "xmark"}, std::make_unique<CaptureRoundButtonStyle>(), this);
  // The button has a symbol and no text, so a screen reader needs the name set here.
  close_->setAccessibleName(shown(Capture::close()));
  close_->setToolTip(shown(Capture::withKey(Capture::close(), Capture::escapeKey().resolved())));
  connect(close_, &QAbstractButton::clicked, this, [this] { model_->cancel(); });
  main->addWidget(close_);
  main->addWidget(new Divider(this));
  for (const ShotMode mode : allShotModes) {
    auto* entry = new StyledButton({shown(Capture::entry(mode)), symbolOf(mode)}, entryStyle(false, 64), this);
    entry->setToolTip(withKey(Capture::entry(mode), CaptureKeyboard::key(mode)));
    // The mode is captured by value because the loop variable is gone by the time of a click.
    connect(entry, &QAbstractButton::clicked, this, [this, mode] { model_->choose(CaptureEntry::shot(mode)); });
    // The enumerator's number is the slot, so the values must stay below three, the length of the
    // array. The record modes below follow the same rule.
    shotEntries_[static_cast<std::size_t>(mode)] = entry;
    main->addWidget(entry);
  }
  recordEntry_ = new StyledButton({shown(Capture::record()), "record.circle"}, entryStyle(false, 64), this);
  connect(recordEntry_, &QAbstractButton::clicked, this, [this] { model_->toggleRecord(); });
  main->addWidget(recordEntry_);

  // The divider, timer, series and options buttons share one parent, so refresh can swap them all
  // for the record row with a single call.
  optionGroup_ = new QWidget(this);
  auto* group = new QHBoxLayout(optionGroup_);
  group->setContentsMargins(0, 0, 0, 0);
  group->setSpacing(6);
  group->addWidget(new Divider(optionGroup_));
  selfTimer_ = new StyledButton({{}, "timer"}, entryStyle(false, 48), optionGroup_);
  // refresh turns the visible label into the timer's current value, so the name has to say what
  // that value belongs to.
  selfTimer_->setAccessibleName(shown(Capture::timer()));
  selfTimer_->setToolTip(withKey(Capture::timer(), CaptureKeyboard::selfTimer));
  connect(selfTimer_, &QAbstractButton::clicked, this, [this] { model_->cycleSelfTimer(); });
  group->addWidget(selfTimer_);
  series_ = new StyledButton({{}, "square.stack.3d.down.right"}, entryStyle(false, 48), optionGroup_);
  // No tooltip is set here: refresh picks either the shortcut or the reason why a series is
  // blocked.
  series_->setAccessibleName(shown(Capture::series()));
  connect(series_, &QAbstractButton::clicked, this, [this] { model_->cycleSeries(); });
  group->addWidget(series_);
  options_ = new StyledButton({shown(Capture::options()), "ellipsis.circle"}, entryStyle(false, 56), optionGroup_);
  options_->setToolTip(shown(Capture::options()));
  group->addWidget(options_);
  main->addWidget(optionGroup_);

  // The stretch takes up spare width when a row below is wider than this one, which keeps the
  // confirm button at the trailing edge.
  main->addStretch();
  main->addSpacing(6);
  confirm_ = new StyledButton({}, std::make_unique<CapturePrimaryButtonStyle>(), this);
  connect(confirm_, &QAbstractButton::clicked, this, [this] { model_->confirm(); });
  main->addWidget(confirm_);
  column->addLayout(main);

  recordRow_ = new QWidget(this);
  auto* record = new QHBoxLayout(recordRow_);
  record->setContentsMargins(0, 0, 0, 0);
  record->setSpacing(6);
  for (const RecordMode mode : allRecordModes) {
    auto* chip = new StyledButton({shown(Capture::recordMode(mode)), symbolOf(mode)},
                                  std::make_unique<CaptureChipButtonStyle>(false), recordRow_);
    chip->setAccessibleName(shown(Capture::recordModeSpoken(mode)));
    chip->setToolTip(withKey(Capture::recordMode(mode), CaptureKeyboard::key(mode)));
    connect(chip, &QAbstractButton::clicked, this, [this, mode] { model_->choose(CaptureEntry::record(mode)); });
    recordModes_[static_cast<std::size_t>(mode)] = chip;
    record->addWidget(chip);
  }
  record->addWidget(new Divider(recordRow_));
  appSoundNote_ = new TokenLabel(Token::textSecondary, TextStyle::callout, recordRow_);
  appSoundNote_->setText(shown(Capture::appSoundOnly()));
  record->addWidget(appSoundNote_);
  systemSound_ = new StyledButton({}, std::make_unique<CaptureChipButtonStyle>(false), recordRow_);
  systemSound_->setAccessibleName(shown(Capture::macSound()));
  systemSound_->setToolTip(withKey(Capture::macSound(), CaptureKeyboard::systemSound));
  connect(systemSound_, &QAbstractButton::clicked, this, [this] {
    // The options are copied, one field is changed and the whole set is written back, so the other
    // choices survive. Sound set to all becomes none; a value other than all becomes all.
    CaptureOptions options = model_->options();
    options.systemSound = options.systemSound == RecordingIntent::SystemSound::all ? RecordingIntent::SystemSound::none
                                                                                   : RecordingIntent::SystemSound::all;
    model_->setOptions(options);
  });
  record->addWidget(systemSound_);
  microphone_ = new StyledButton({}, std::make_unique<CaptureChipButtonStyle>(false), recordRow_);
  microphone_->setAccessibleName(shown(Capture::microphone()));
  microphone_->setToolTip(withKey(Capture::microphone(), CaptureKeyboard::microphone));
  connect(microphone_, &QAbstractButton::clicked, this, [this] {
    CaptureOptions options = model_->options();
    options.microphone = !options.microphone;
    model_->setOptions(options);
  });
  record->addWidget(microphone_);
  column->addWidget(recordRow_, 0, Qt::AlignHCenter);

  hint_ = new TokenLabel(Token::textSecondary, TextStyle::caption, this);
  column->addWidget(hint_, 0, Qt::AlignHCenter);
  stopLine_ = new TokenLabel(Token::textPrimary, TextStyle::caption, this);
  // This text stays the same for the life of the bar, so refresh merely shows or hides the line.
  stopLine_->setText(shown(Capture::seriesStopsAfter(24)));
  column->addWidget(stopLine_, 0, Qt::AlignHCenter);

  refusalRow_ = new QWidget(this);
  // With the width fixed, a long refusal wraps and makes the bar taller instead of stretching it
  // sideways.
  refusalRow_->setFixedWidth(refusalWidth);
  auto* refusal = new QHBoxLayout(refusalRow_);
  refusal->setContentsMargins(0, 0, 0, 0);
  refusal->setSpacing(6);
  refusal->addWidget(new TokenSymbol("nosign", Token::warning, 12, refusalRow_), 0, Qt::AlignTop);
  refusalText_ = new TokenLabel(Token::textPrimary, TextStyle::caption, refusalRow_);
  refusalText_->setWordWrap(true);
  refusalText_->setAlignment(Qt::AlignLeading | Qt::AlignTop);
  refusal->addWidget(refusalText_, 1);
  column->addWidget(refusalRow_, 0, Qt::AlignHCenter);

  menu_ = new QMenu(this);
  // The menu opens with its top left corner at the button's bottom left: a button 40 pixels high
  // at (200, 500) on screen puts it at (200, 540), unless Qt has to move it to fit the screen.
  // popup returns at once, whereas exec would wait here until the menu closes.
  connect(options_, &QAbstractButton::clicked, this,
          [this] { menu_->popup(options_->mapToGlobal(QPoint(0, options_->height()))); });
  buildMenu();
}

// The menu is made once: a refresh that a menu choice causes must not delete the action being
// triggered, so it only checks, shows and hides.
void CaptureBarView::buildMenu() {
  menu_->addSection(shown(Capture::timer()));
  auto* timers = new QActionGroup(menu_);
  for (std::size_t index = 0; index < selfTimers.size(); ++index) {
    const SelfTimer timer = selfTimers[index];
    QAction* action = addChoice(menu_, timers, shown(Capture::timerItem(timer)));
    timerActions_[index] = action;
    connect(action, &QAction::triggered, this, [this, timer] {
      CaptureOptions options = model_->options();
      options.selfTimer = timer;
      model_->setOptions(options);
    });
  }
  seriesSection_ = menu_->addSection(shown(Capture::series()));
  auto* intervals = new QActionGroup(menu_);
  for (std::size_t index = 0; index < seriesChoices.size(); ++index) {
    const std::optional<SeriesInterval> interval = seriesChoices[index];
    QAction* action = addChoice(menu_, intervals, shown(Capture::seriesItem(interval)));
    seriesActions_[index] = action;
    // Unlike the timer, the interval goes through a model call of its own instead of a write to
    // the options; an empty interval means single screenshots.
    connect(action, &QAction::triggered, this, [this, interval] { model_->chooseSeries(interval); });
  }
  menu_->addSeparator();
  shadowAction_ = menu_->addAction(shown(Capture::windowShadow()));
  shadowAction_->setCheckable(true);
  // triggered fires when the user picks the item but not on setChecked, so the setChecked in
  // refresh does not write back to the model. toggled would fire for both. The item has already
  // flipped when the signal comes, so checked is the new state.
  connect(shadowAction_, &QAction::triggered, this, [this](bool checked) {
    CaptureOptions options = model_->options();
    options.includesWindowShadow = checked;
    model_->setOptions(options);
  });
}

void CaptureBarView::refresh() {
  const CaptureBarModel& model = *model_;
  const CaptureOptions& options = model.options();
  // An active entry takes precedence over the one stored in the options, which serves when none is
  // active.
  const CaptureEntry current = model.activeEntry().value_or(options.entry);
  const bool showsRecordRow = model.showsRecordEntry() && current.isRecording();
  // While the record row shows, the interval is treated as unset, so that the confirm button, the
  // hint and the stop line do not speak of a series. The series button further down still reads
  // the model's own interval.
  const std::optional<SeriesInterval> series = showsRecordRow ? std::nullopt : model.seriesInterval();
  const std::optional<SeriesBlock> block = model.seriesBlock();

  for (const ShotMode mode : allShotModes) {
    setSelected(shotEntries_[static_cast<std::size_t>(mode)], !showsRecordRow && current == CaptureEntry::shot(mode),
                64);
  }
  setShown(recordEntry_, model.showsRecordEntry());
  setSelected(recordEntry_, showsRecordRow, 64);
  const bool seriesRuns = model.presentedActivity() == CaptureActivity::series;
  // During a series the record entry is disabled, and its tooltip gives the reason in place of the
  // shortcut.
  recordEntry_->setEnabled(!seriesRuns);
  recordEntry_->setToolTip(seriesRuns ? shown(Capture::seriesBusy(CaptureActivity::series))
                                      : withKey(Capture::record(), CaptureKeyboard::record));

  // Exact opposite of the record row's condition below, so one of the two shows at a time.
  setShown(optionGroup_, !showsRecordRow);
  const SelfTimer timer = options.selfTimer;
  // The label carries text and symbol together, so the symbol is passed again with each new value.
  selfTimer_->setLabel({shown(Capture::timerValue(timer)), "timer"});
  setSelected(selfTimer_, timer != SelfTimer::off, 48);
  selfTimer_->setAccessibleDescription(shown(Capture::timerSpoken(timer)));
  setShown(series_, model.showsSeries());
  series_->setLabel({shown(Capture::seriesValue(model.seriesInterval())), "square.stack.3d.down.right"});
  setSelected(series_, model.seriesInterval().has_value(), 48);
  series_->setAccessibleDescription(shown(Capture::seriesSpoken(model.seriesInterval())));
  // Either kind of block disables the button, and the tooltip then names the activity in the way.
  series_->setEnabled(!block.has_value());
  series_->setToolTip(block ? shown(Capture::seriesBusy(busyActivity(*block)))
                            : withKey(Capture::series(), CaptureKeyboard::series));

  // Recording is tested first, then a chosen interval, and a single capture is what remains. The
  // tooltip below uses the same text, so the two agree.
  const LocalizedText confirmText = showsRecordRow ? Capture::startRecording()
                                    : series       ? Capture::startSeries()
                                                   : Capture::capture();
  confirm_->setLabel({shown(confirmText), {}});
  confirm_->setEnabled(model.canConfirm());
  confirm_->setToolTip(shown(Capture::withKey(confirmText, Capture::returnKey().resolved())));

  setShown(recordRow_, showsRecordRow);
  for (const RecordMode mode : allRecordModes) {
    setOn(recordModes_[static_cast<std::size_t>(mode)], current == CaptureEntry::record(mode));
  }
  // For an app recording the note takes the place of the system sound chip; the microphone chip
  // stays in both cases.
  const bool appOnly = current == CaptureEntry::record(RecordMode::app);
  setShown(appSoundNote_, appOnly);
  setShown(systemSound_, !appOnly);
  const bool soundOn = options.systemSound == RecordingIntent::SystemSound::all;
  systemSound_->setLabel({shown(Capture::macSound()) + "  " + shown(Capture::state(soundOn)),
                          soundOn ? "speaker.wave.2" : "speaker.slash"});
  setOn(systemSound_, soundOn);
  // The state is given as the description because the accessible name set in build holds the title
  // alone.
  systemSound_->setAccessibleDescription(shown(Capture::state(soundOn)));
  const bool microphoneOn = options.microphone;
  microphone_->setLabel(
      {shown(Capture::microphone()) + "  " + shown(Capture::state(microphoneOn)), microphoneOn ? "mic" : "mic.slash"});
  setOn(microphone_, microphoneOn);
  microphone_->setAccessibleDescription(shown(Capture::state(microphoneOn)));

  // The entry can still be a recording here if the model hides the record entry, which is why the
  // series hint is asked for its shot counterpart.
  hint_->setText(series ? shown(Capture::seriesHint(current.shotCounterpart())) : shown(Capture::hint(current)));
  setShown(stopLine_, series.has_value());

  // Both conditions are needed: once the block ends there is no activity to name, so the row goes
  // even if the model still asks for the refusal.
  const bool refuses = model.seriesRefusalShown() && block.has_value();
  setShown(refusalRow_, refuses);
  // Without a block the old text stays, unseen, since the row is hidden then.
  if (block) refusalText_->setText(shown(Capture::seriesBusy(busyActivity(*block))));

  const bool offersSeries = model.showsSeries() && !block.has_value();
  for (std::size_t index = 0; index < selfTimers.size(); ++index) {
    timerActions_[index]->setChecked(selfTimers[index] == timer);
  }
  // The section title goes together with its items; otherwise a heading would be left over
  // nothing.
  seriesSection_->setVisible(offersSeries);
  for (std::size_t index = 0; index < seriesChoices.size(); ++index) {
    seriesActions_[index]->setVisible(offersSeries);
    // Two empty optionals compare equal and the first choice is empty, so with no interval set the
    // single screenshots item gets the check mark.
    seriesActions_[index]->setChecked(model.seriesInterval() == seriesChoices[index]);
  }
  shadowAction_->setChecked(options.includesWindowShadow);
}

}  // namespace quorvel
