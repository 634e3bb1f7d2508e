/*
 * Wires a row of playback controls to a shared detail model in both directions. Input goes out as
 * togglePlay and seek calls on the model. Changes come back through observers, which run the
 * update methods for the controls concerned, and those methods read the model afresh instead of
 * taking values from the notification. The constructor builds the widgets first, then subscribes,
 * then runs the updates itself so that the row starts in step with the model. The keyboard route
 * also decides whether the space shortcut works, but it is not observed, so the owner has to
 * announce it through routeChanged.
 */
#include "ProductUI/LibraryDetail/LibraryTransportView.h"

#include <QGridLayout>
#include <QLabel>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "ProductUI/Models/Detail/TranscriptLayout.h"
#include "ProductUI/Models/Detail/LibraryDetailTexts.h"
#include "ProductUI/LibraryDetail/LibraryHitTimelineView.h"
#include "ProductUI/LibraryDetail/PositionSlider.h"
#include "ProductUI/Widgets/Look/FocusedControlDisableGuard.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/SymbolIcon.h"
#include "ProductUI/Widgets/Texts/MonoClock.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

namespace {

constexpr int transportIconSide = 18;

// Seconds as the slider's milliseconds: not a number or below 0 is 0, the longest length at most.
int transportMilliseconds(double seconds) {
  // Written as a negated comparison because comparisons with NaN are false: `seconds <= 0` would
  // let NaN through to the rounding.
  if (!(seconds > 0)) return 0;
  // The cap comes before the conversion: 359999 s gives 359999000, which fits an int, where an
  // infinite length would not. 1.2346 s gives 1235.
  return static_cast<int>(std::lround(std::min(seconds, LibraryTransportView::longestSeconds) * 1000));
}

QLabel* makeTransportClock(QWidget* parent) {
  auto* label = new MonoClockLabel(MonoClockSize::inlineSize, parent);
  Palette::setTokenColor(*label, QPalette::WindowText, Palette::Token::textSecondary);
  label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // The slider speaks the position.
  label->setAccessibleName(QString());
  return label;
}

}  // namespace

LibraryTransportView::LibraryTransportView(std::shared_ptr<LibraryRecordingDetailModel> model,
                                           LibraryKeysFocus::RouteSource route, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), route_(std::move(route)) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(0);

  play_ = new QToolButton(this);
  play_->setAutoRaise(true);
  play_->setIconSize(QSize(transportIconSide, transportIconSide));
  play_->setMinimumSize(22, 18);
  connect(play_, &QToolButton::clicked, this, [this] { model_->togglePlay(); });
  time_ = makeTransportClock(this);
  slider_ = new PositionSlider(this);
  slider_->setAccessibleName(shown(L10n::Library::position()));
  // The arrow keys move a second, the page keys ten.
  slider_->setSingleStep(1000);
  slider_->setPageStep(10000);
  // Every move the person makes (a click or a drag on the slider, a key) comes as an action; the
  // model's own updates of the value are made under a signal blocker.
  connect(slider_, &QSlider::actionTriggered, this, [this] { seekToSlider(); });
  duration_ = makeTransportClock(this);

  // The timeline sits in the row above the slider only, so that the button and the labels line up
  // with the slider's middle.
  timeline_ = new LibraryHitTimelineView(this);
  grid->addWidget(timeline_, 0, 2);
  grid->addWidget(play_, 1, 0, Qt::AlignVCenter);
  grid->addWidget(time_, 1, 1, Qt::AlignVCenter);
  grid->addWidget(slider_, 1, 2);
  grid->addWidget(duration_, 1, 3, Qt::AlignVCenter);
  grid->setColumnStretch(2, 1);

  space_ = new QShortcut(QKeySequence(Qt::Key_Space), this);
  // Window-wide, so the key works wherever the focus is in the window; updateEnabled therefore has
  // to switch it off for the search field.
  space_->setContext(Qt::WindowShortcut);
  connect(space_, &QShortcut::activated, this, [this] { model_->togglePlay(); });

  tokens_.push_back(model_->isPlaying().observe([this] { updatePlaying(); }));
  const auto positionChanged = [this] {
    updatePosition();
    updateTimeline();
  };
  tokens_.push_back(model_->time().observe(positionChanged));
  tokens_.push_back(model_->duration().observe(positionChanged));
  tokens_.push_back(model_->hitSeconds().observe([this] { updateTimeline(); }));
  tokens_.push_back(model_->playbackFailed().observe([this] { updateEnabled(); }));
  // The button's symbol is drawn in the token colours of the appearance in force.
  Palette::applyInEveryAppearance(*play_, [this] { updatePlaying(); });
  updatePosition();
  updateTimeline();
  updateEnabled();
}

LibraryTransportView::~LibraryTransportView() = default;

LibraryHitTimelineView* LibraryTransportView::timeline() const {
  // isVisibleTo leaves aside whether this row is on screen itself, so the answer is right even
  // before the window is shown.
  return timeline_->isVisibleTo(this) ? timeline_ : nullptr;
}

void LibraryTransportView::routeChanged() { updateEnabled(); }

void LibraryTransportView::updatePlaying() {
  const bool playing = model_->isPlaying().get();
  const QString symbol = playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
  QIcon icon = symbolIcon(symbol, transportIconSide, Palette::color(Palette::Token::textPrimary));
  const QIcon greyed = symbolIcon(symbol, transportIconSide, Palette::color(Palette::Token::textTertiary));
  // Without a pixmap of its own for the disabled state, the icon would be greyed by the style
  // instead of in the token's colour.
  icon.addPixmap(greyed.pixmap(transportIconSide), QIcon::Disabled);
  play_->setIcon(icon);
  play_->setText(shown(L10n::Library::playPause(playing)));
  play_->setAccessibleName(play_->text());
  // Qt guesses whether a tool tip is rich text; escaping keeps an angle bracket in the text from
  // being read as a tag.
  play_->setToolTip(shown(L10n::Library::playPauseHelp(playing)).toHtmlEscaped());
}

void LibraryTransportView::updatePosition() {
  const double time = model_->time().get();
  const double duration = model_->duration().get();
  time_->setText(QString::fromStdString(TranscriptLayout::clock(time)));
  duration_->setText(QString::fromStdString(TranscriptLayout::clock(duration)));
  const QSignalBlocker quiet(slider_);
  // The range goes in before the value, since setValue clamps to the range in force and a time
  // past the old end would be cut. The end is at least 1000 ms, so an unknown or zero duration
  // still leaves a usable range: 0.4 s gives 1000, 90.5 s gives 90500. An infinite duration counts
  // as 0 here, or it would pass for the longest length.
  slider_->setRange(0, transportMilliseconds(std::max(std::isfinite(duration) ? duration : 0.0, 1.0)));
  // While the handle is held, playback must not pull it from under the pointer; the clock beside
  // it goes on following the model.
  if (!slider_->isSliderDown()) slider_->setValue(transportMilliseconds(time));
  slider_->setAccessibleDescription(shown(L10n::Library::position(time, duration)));
}

void LibraryTransportView::updateTimeline() {
  const std::vector<double>& seconds = model_->hitSeconds().get();
  // An empty list hides the strip and leaves its old places alone; the next list with hits
  // replaces them in the same call that shows it.
  timeline_->setVisible(!seconds.empty());
  if (seconds.empty()) return;
  std::vector<double> places;
  for (const double second : seconds) {
    // Hits the model has no place for are left out, so there can be fewer places than hit seconds.
    if (const std::optional<double> place = model_->timelinePlace(second)) places.push_back(*place);
  }
  timeline_->setPlaces(std::move(places), model_->timelinePlace(model_->time().get()));
}

void LibraryTransportView::updateEnabled() {
  const bool works = !model_->playbackFailed().get();
  for (QWidget* control : std::initializer_list<QWidget*>{play_, slider_, time_, duration_}) {
    FocusedControlDisableGuard::setEnabled(control, works);
  }
  const std::optional<LibraryKeysRoute> route = route_ ? route_() : std::nullopt;
  // With no route source, or a source that returns none, the shortcut depends on playback alone.
  space_->setEnabled(works && !(route && route->place == LibraryKeys::searchField));
}

// Reads sliderPosition, not value: Qt emits actionTriggered once the position has moved but before
// the value follows, so value() would seek to where the slider was.
void LibraryTransportView::seekToSlider() { model_->seek(slider_->sliderPosition() / 1000.0); }

}  // namespace quorvel
