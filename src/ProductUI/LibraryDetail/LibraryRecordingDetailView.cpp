/*
 * Builds the view of an opened recording, with the player and its transport beside a column for
 * the transcript or the screen text, and keeps it in step with the detail model. Clicks only call
 * the model; its changes come back through the observers set up in the constructor, which word and
 * switch the widgets again. updatePane leads to updateBody and updateActions, and body() is the
 * one place that turns the model's reading state into the page to show. A cancellable task feeds
 * the item to the model, while saving and trying again run in tasks of their own.
 */
#include "ProductUI/LibraryDetail/LibraryRecordingDetailView.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ProductUI/Models/Detail/LibraryDetailTexts.h"
#include "ProductUI/Models/Library/LibraryWindowTexts.h"
#include "ProductUI/Models/Texts/TextLocale.h"
#include "ProductUI/LibraryDetail/LibraryDetailSentence.h"
#include "ProductUI/LibraryDetail/LibraryPlayerView.h"
#include "ProductUI/LibraryDetail/LibraryTranscriptListView.h"
#include "ProductUI/LibraryDetail/LibraryTransportView.h"
#include "ProductUI/LibraryDetail/SpeechAssetExplainerView.h"
#include "ProductUI/Widgets/Look/Hairline.h"
#include "ProductUI/Widgets/Look/SegmentedPicker.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/TextStyle.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

namespace {

constexpr int recordingPadding = 12;
constexpr double recordingStandardAspect = 16.0 / 9.0;

// Holds its one child at the largest size of the given aspect that fits, centred.
class RecordingAspectBox final : public QWidget {
 public:
  // Takes the child over as its own, so callers may make it without a parent. No layout manages
  // the child: only resizeEvent gives it a place.
  RecordingAspectBox(double aspect, QWidget* child, QWidget* parent) : QWidget(parent), aspect_(aspect), child_(child) {
    child_->setParent(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    // Scales a shape of aspect by 1 up to the limiting side. With 16:9 in a box of 640 by 480, the
    // full height would need a width of 853, so the width limits: 640 by 360, with 60 left above
    // and below.
    const QSizeF fitted = QSizeF(aspect_, 1).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    // toAlignedRect rounds outwards to whole pixels, which can pass the box's edge by one; the
    // intersection cuts that off.
    child_->setGeometry(QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted)
                            .toAlignedRect()
                            .intersected(rect()));
  }

 private:
  double aspect_;
  QWidget* child_;
};

void colorRecordingLabel(QLabel& label, Palette::Token token) {
  Palette::setTokenColor(label, QPalette::WindowText, token);
}

// Only these two states give the sentence a Try Again button. Other states that show a sentence
// get it without one.
bool recordingOffersTryAgain(LibraryReadingState state) {
  return state == LibraryReadingState::failed || state == LibraryReadingState::notRead;
}

}  // namespace

// The widgets are made first, because the observers and the first update calls use player_,
// panes_, body_, actions_ and notice_ without checking them. The locale is read once here, so the
// texts that use locale_ keep it for the life of the view.
LibraryRecordingDetailView::LibraryRecordingDetailView(std::shared_ptr<LibraryRecordingDetailModel> model,
                                                       LibraryItem item, const LibraryDetailContext& context,
                                                       QWidget* parent)
    : LibraryDetailContent(parent),
      main_(*context.main),
      model_(std::move(model)),
      item_(std::move(item)),
      thumbnails_(context.thumbnails),
      calendar_(context.calendar),
      route_(context.keys),
      locale_(TextLocale::current()) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // The player column has the only stretch and the text column a fixed width, so widening the
  // window enlarges the video alone.
  row->addWidget(makePlayerColumn(), 1);
  row->addWidget(makeHairline(this, Qt::Vertical));
  row->addWidget(makeTextColumn());
  // The opened recording holds the window's keys, so that Escape leaves it whatever its text column
  // shows; its lines, while shown, hold them for it.
  setFocusPolicy(Qt::ClickFocus);
  if (route_) focus_ = new LibraryKeysFocus(*this, LibraryKeys::opened, route_);

  tokens_.push_back(model_->playbackFailed().observe([this] { player_->setFailed(model_->playbackFailed().get()); }));
  // One handler serves the pane and both reading states, since a change in any of them can alter
  // the page, the wording and the actions together.
  const auto paneChanged = [this] { updatePane(); };
  tokens_.push_back(model_->pane().observe(paneChanged));
  tokens_.push_back(model_->transcriptState().observe(paneChanged));
  tokens_.push_back(model_->screenTextState().observe(paneChanged));
  // The speech model may be absent. Its phase matters only while the speech-file page shows, and
  // then the page is rebuilt, because the phase decides whether the sentence stands above the
  // explainer.
  if (const std::shared_ptr<SpeechAssetModel>& speech = model_->speechAsset()) {
    tokens_.push_back(speech->phase().observe([this] {
      if (body() == Body::speechFiles) updateBody();
    }));
  }
  tokens_.push_back(model_->follows().observe([this] { updateActions(); }));
  tokens_.push_back(model_->notice().observe([this] { updateNotice(); }));
  // Taken before the first updateNotice, so that a notice already in the model is shown but not
  // announced as new.
  lastNotice_ = model_->notice().get();
  updatePane();
  updateNotice();
  // Comes last, so that what the task changes in the model meets observers already in place.
  restartLifetime();
}

// Ends only the task that feeds the item to the model; a running save or new reading is not held
// in lifetime_ and goes on.
LibraryRecordingDetailView::~LibraryRecordingDetailView() {
  if (lifetime_) lifetime_->cancel();
}

// Both sizes must be present and at least 1, which also rules out a division by zero. The casts
// keep the fraction: 1920 by 1200 gives 1.6, where whole numbers would give 1.
double LibraryRecordingDetailView::aspectRatio(const LibraryItem& item) {
  if (!item.pixelWidth || !item.pixelHeight || *item.pixelWidth < 1 || *item.pixelHeight < 1)
    return recordingStandardAspect;
  return static_cast<double>(*item.pixelWidth) / static_cast<double>(*item.pixelHeight);
}

QWidget* LibraryRecordingDetailView::makePlayerColumn() {
  auto* column = new QWidget(this);
  auto* stack = new QVBoxLayout(column);
  stack->setContentsMargins(recordingPadding, recordingPadding, recordingPadding, recordingPadding);
  stack->setSpacing(10);
  std::optional<LibraryThumbnail> poster;
  // Without a thumbnail cache the player simply gets no poster.
  if (thumbnails_) poster = thumbnails_->cached(item_, 400);
  player_ = new LibraryPlayerView(model_->playback(), model_->playbackFailed().get(), std::move(poster),
                                  QString::fromStdString(L10n::Library::itemLabel(item_, calendar_, locale_)));
  stack->addWidget(new RecordingAspectBox(aspectRatio(item_), player_, column), 1);
  transport_ = new LibraryTransportView(model_, route_, column);
  stack->addWidget(transport_);
  return column;
}

QWidget* LibraryRecordingDetailView::makeTextColumn() {
  textColumn_ = new QWidget(this);
  textColumn_->setFixedWidth(textColumnWidth);
  auto* column = new QVBoxLayout(textColumn_);
  column->setContentsMargins(recordingPadding, recordingPadding, recordingPadding, recordingPadding);
  column->setSpacing(8);

  auto* picker = new SegmentedPicker(shown(L10n::Library::paneLabel()), textColumn_);
  panes_ = &picker->segments();
  // Each segment's id is the number of its pane. The click handler casts it back and paneButton
  // looks the button up by it, so a pane added to the enum needs a segment here before updatePane
  // can check it.
  for (const LibraryRecordingPane pane : {LibraryRecordingPane::transcript, LibraryRecordingPane::screenText}) {
    picker->addSegment(shown(L10n::Library::pane(pane)), static_cast<int>(pane));
  }
  // idClicked comes from clicks and not from setChecked, so updatePane can check a button without
  // sending the pane back to the model.
  connect(panes_, &QButtonGroup::idClicked, this,
          [this](int id) { model_->setPane(static_cast<LibraryRecordingPane>(id)); });
  column->addWidget(picker);

  // updateBody picks the first three pages by number: 0 is empty, 1 holds the caption and the
  // lines, 2 the sentence. Keep this order; the speech-file page is added behind them and removed
  // again, which leaves their numbers alone.
  body_ = new QStackedWidget(textColumn_);
  body_->addWidget(new QWidget(body_));
  auto* lines = new QWidget(body_);
  auto* linesColumn = new QVBoxLayout(lines);
  linesColumn->setContentsMargins(0, 0, 0, 0);
  linesColumn->setSpacing(8);
  caption_ = new QLabel(lines);
  // Plain text keeps Qt from reading markup into the words.
  caption_->setTextFormat(Qt::PlainText);
  caption_->setFont(textFont(TextStyle::caption));
  colorRecordingLabel(*caption_, Palette::Token::textSecondary);
  linesColumn->addWidget(caption_);
  body_->addWidget(lines);
  auto* said = new QWidget(body_);
  auto* saidColumn = new QVBoxLayout(said);
  saidColumn->setContentsMargins(0, 0, 0, 0);
  sentence_ = new LibraryDetailSentence(said);
  saidColumn->addWidget(sentence_);
  saidColumn->addStretch(1);
  body_->addWidget(said);
  column->addWidget(body_, 1);

  actions_ = new QWidget(textColumn_);
  auto* actionsColumn = new QVBoxLayout(actions_);
  actionsColumn->setContentsMargins(0, 0, 0, 0);
  actionsColumn->setSpacing(6);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  // Copy and save get their words in updatePane, as these differ by pane.
  copy_ = new QPushButton(actions_);
  save_ = new QPushButton(actions_);
  connect(copy_, &QPushButton::clicked, this, [this] { model_->copyPane(); });
  connect(save_, &QPushButton::clicked, this, [this] {
    // Not tied to the view: the save runs to its end.
    spawn(main_,
          [](std::shared_ptr<LibraryRecordingDetailModel> model) -> Task<void> { co_await model->savePane(); }(model_));
  });
  buttons->addWidget(copy_);
  buttons->addWidget(save_);
  buttons->addStretch(1);
  actionsColumn->addLayout(buttons);
  follow_ = new QPushButton(shown(L10n::Library::followPlayback()), actions_);
  connect(follow_, &QPushButton::clicked, this, [this] { model_->followPlayback(); });
  actionsColumn->addWidget(follow_, 0, Qt::AlignLeft);
  notice_ = new QLabel(actions_);
  notice_->setTextFormat(Qt::PlainText);
  notice_->setFont(textFont(TextStyle::callout));
  actionsColumn->addWidget(notice_);
  column->addWidget(actions_);
  return textColumn_;
}

QAbstractButton* LibraryRecordingDetailView::paneButton(LibraryRecordingPane pane) const {
  return panes_->button(static_cast<int>(pane));
}

// Rewrites all that depends on the pane or its state. It may run at any time and repeatedly, as it
// reads everything from the model.
void LibraryRecordingDetailView::updatePane() {
  const LibraryRecordingPane pane = model_->pane().get();
  paneButton(pane)->setChecked(true);
  caption_->setText(shown(L10n::Library::paneMachineLabel(pane)));
  copy_->setText(shown(L10n::Library::copyPane(pane)));
  save_->setText(shown(L10n::Library::savePane(pane)));
  updateBody();
  updateActions();
}

// Every state without a case of its own falls to the sentence, so a new state shows as a sentence
// unless it is given a page here.
LibraryRecordingDetailView::Body LibraryRecordingDetailView::body() const {
  switch (model_->paneState()) {
    case LibraryReadingState::loading:
      return Body::nothing;
    case LibraryReadingState::ready:
      return Body::lines;
    case LibraryReadingState::speechFilesMissing:
      return Body::speechFiles;
    default:
      return Body::sentence;
  }
}

void LibraryRecordingDetailView::updateBody() {
  // The detail's keys go to its lines only while they are shown.
  setFocusProxy(nullptr);
  // The explainer is made afresh; the list follows the pane itself and the sentence is worded anew.
  if (speechPage_) {
    // removeWidget only takes the page out of the stack, so it must be deleted too. deleteLater
    // waits for the event loop, in case a handler of a control on that page led here.
    body_->removeWidget(speechPage_);
    speechPage_->deleteLater();
    speechPage_ = nullptr;
  }
  // Both lived on the page just dropped; cleared here, they cannot be reached through the
  // accessors afterwards.
  explainer_ = nullptr;
  speechSentence_ = nullptr;
  const LibraryReadingState state = model_->paneState();
  switch (body()) {
    case Body::nothing:
      body_->setCurrentIndex(0);
      return;
    case Body::lines:
      // The list is made when lines are first ready and then kept for later visits and for both
      // panes.
      if (!list_) {
        list_ = new LibraryTranscriptListView(model_, route_, body_->widget(1));
        body_->widget(1)->layout()->addWidget(list_);
      }
      body_->setCurrentIndex(1);
      setFocusProxy(list_);
      return;
    case Body::sentence: {
      std::function<void()> tryAgain;
      if (recordingOffersTryAgain(state)) tryAgain = [this] { startTryAgain(); };
      // The dereference relies on paneSentence having words for every state that body() maps to
      // the sentence.
      sentence_->present(*L10n::Library::paneSentence(state, model_->pane().get()), std::move(tryAgain));
      body_->setCurrentIndex(2);
      return;
    }
    case Body::speechFiles:
      speechPage_ = makeSpeechFiles(body_);
      body_->addWidget(speechPage_);
      body_->setCurrentWidget(speechPage_);
      return;
  }
}

QWidget* LibraryRecordingDetailView::makeSpeechFiles(QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  // The content takes the width of the scroll area, which matters because sideways scrolling is
  // off.
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget(scroll);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  const std::shared_ptr<SpeechAssetModel>& speech = model_->speechAsset();
  using Kind = SpeechAssetPhase::Kind;
  // With no speech model the sentence stands alone; when the phase is installed or notSupported
  // the explainer stands alone; in other phases both show, the sentence above.
  const bool explained =
      speech && (speech->phase().get().kind == Kind::installed || speech->phase().get().kind == Kind::notSupported);
  if (!explained) {
    speechSentence_ = new LibraryDetailSentence(content);
    // No Try Again here: the explainer below is handed that callback instead.
    speechSentence_->present(L10n::Library::speechFilesMissing(), nullptr);
    column->addWidget(speechSentence_);
  }
  if (speech) {
    explainer_ = new SpeechAssetExplainerView(
        main_, speech, locale_, [this] { startTryAgain(); }, content);
    column->addWidget(explainer_);
  }
  column->addStretch(1);
  scroll->setWidget(content);
  return scroll;
}

// speechSentence_ is null when the explainer stands alone, and the result is then empty although
// the page shows.
QString LibraryRecordingDetailView::bodySentence() const {
  const LibraryDetailSentence* sentence = nullptr;
  if (body() == Body::sentence) sentence = sentence_;
  if (body() == Body::speechFiles) sentence = speechSentence_;
  return sentence ? sentence->sentence()->text() : QString();
}

QPushButton* LibraryRecordingDetailView::tryAgainButton() const {
  // isVisibleTo asks whether the button would show along with its sentence, so the answer holds
  // even before the window is on screen.
  if (body() != Body::sentence || !sentence_->tryAgainButton()->isVisibleTo(sentence_)) return nullptr;
  return sentence_->tryAgainButton();
}

// Shared by the sentence's button and the explainer. Nothing is redrawn here; the page changes
// when the model's reading state does.
void LibraryRecordingDetailView::startTryAgain() {
  // Not tied to the view: the new reading is asked for even when the view goes away.
  spawn(main_,
        [](std::shared_ptr<LibraryRecordingDetailModel> model) -> Task<void> { co_await model->tryAgain(); }(model_));
}

// The notice and the follow button sit inside actions_, so they too disappear while the pane is
// not ready, whatever their own visibility.
void LibraryRecordingDetailView::updateActions() {
  const bool ready = model_->paneState() == LibraryReadingState::ready;
  actions_->setVisible(ready);
  follow_->setVisible(!model_->follows().get());
}

void LibraryRecordingDetailView::updateNotice() {
  const std::optional<LibraryRecordingNotice>& notice = model_->notice().get();
  notice_->setVisible(notice.has_value());
  if (notice) {
    const bool failed = *notice == LibraryRecordingNotice::copyFailed || *notice == LibraryRecordingNotice::saveFailed;
    notice_->setText(shown(L10n::Library::detailNotice(*notice).inLocale(locale_)));
    colorRecordingLabel(*notice_, failed ? Palette::Token::error : Palette::Token::textSecondary);
  }
  // Announces only a notice that differs from the last one. copyFailed twice in a row is announced
  // once; if the notice is cleared in between, lastNotice_ is emptied and the second is announced
  // as well.
  const bool announce = notice && notice != lastNotice_;
  lastNotice_ = notice;
  if (!announce) return;
  ++announcements_;
  QAccessibleEvent alert(notice_, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

void LibraryRecordingDetailView::itemChanged(const LibraryItem& item) {
  // An equal item must not restart the task, as that would cancel an update still under way.
  if (item == item_) return;
  item_ = item;
  restartLifetime();
}

// The old task is cancelled before its handle is replaced, so that two do not feed the model at
// once. Each run awaits start before it hands over its own copy of the item.
void LibraryRecordingDetailView::restartLifetime() {
  if (lifetime_) lifetime_->cancel();
  lifetime_ = spawn(main_, [](std::shared_ptr<LibraryRecordingDetailModel> model, LibraryItem item) -> Task<void> {
    co_await model->start();
    co_await model->update(std::move(item));
  }(model_, item_));
}

void LibraryRecordingDetailView::keysRouteChanged() {
  transport_->routeChanged();
  // focus_ exists only when the context came with a route for the keys.
  if (focus_) focus_->routeChanged();
}

}  // namespace quorvel
