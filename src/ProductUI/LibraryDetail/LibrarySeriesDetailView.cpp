/*
 * Shows a series of pictures one at a time, with a bar to step, copy and reveal, and the text read
 * from the current picture at the side. Buttons and arrow keys only call the model; its observers
 * lead to follow(), which redraws the view from the model and starts a full-size load when the
 * current picture changes. That load ends by calling follow() again. A second task hands the item
 * to the model and has it load the pictures if they are still due. Both tasks are cancelled when
 * the view goes away.
 */
#include "ProductUI/LibraryDetail/LibrarySeriesDetailView.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QProgressBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

#include "ProductUI/LibraryDetail/DetailIconButton.h"
#include "ProductUI/LibraryDetail/FittedPictureView.h"
#include "ProductUI/Models/Detail/LibraryDetailTexts.h"
#include "ProductUI/Models/Texts/DateTexts.h"
#include "ProductUI/Models/Texts/TextLocale.h"
#include "ProductUI/Widgets/Look/Hairline.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Texts/MonoClock.h"

namespace quorvel {

namespace {

constexpr int seriesBarHeight = 44;
constexpr int seriesPadding = 12;
constexpr int seriesLineSpacing = 6;
// The size asked for by loadPicture; the smaller one below is used only to look in the cache,
// which follow() does without waiting.
constexpr std::int64_t seriesFullPixelSize = 8192;
constexpr std::int64_t seriesCachedPixelSize = 400;

QString seriesText(const LocalizedText& text) { return QString::fromStdString(text.resolved()); }

// Changes only the family of the callout font, so size and weight stay those of the style. The
// font is edited as a copy and must be set back on the label.
TokenLabel* seriesDigits(Palette::Token token, QWidget* parent) {
  auto* label = new TokenLabel(token, TextStyle::callout, parent);
  QFont digits = label->font();
  digits.setFamily(MonoClockLabel::fontFamily());
  label->setFont(digits);
  return label;
}

}  // namespace

// All widgets must exist before the first follow(), which uses them unchecked, and the observers
// are in place before the series task starts to change the model.
LibrarySeriesDetailView::LibrarySeriesDetailView(std::shared_ptr<LibrarySeriesDetailModel> model,
                                                 const LibraryItem& item, const LibraryDetailContext& context,
                                                 QWidget* parent)
    : LibraryDetailContent(parent), model_(std::move(model)), item_(item), context_(context) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  auto* column = new QWidget(this);
  auto* columnLayout = new QVBoxLayout(column);
  columnLayout->setContentsMargins(0, 0, 0, 0);
  columnLayout->setSpacing(0);
  auto* pictureBox = new QWidget(column);
  auto* pictureLayout = new QVBoxLayout(pictureBox);
  pictureLayout->setContentsMargins(seriesPadding, seriesPadding, seriesPadding, seriesPadding);
  // follow() chooses among the three pages by widget, not by number, so their order is free.
  variants_ = new QStackedWidget(pictureBox);
  pictureLayout->addWidget(variants_);
  picture_ = new FittedPictureView(variants_);
  // The bar sits in a box that centres it. The box is the page, which is why follow() reaches it
  // as the bar's parent.
  auto* busyBox = new QWidget(variants_);
  auto* busyLayout = new QVBoxLayout(busyBox);
  busy_ = new QProgressBar(busyBox);
  // An empty range makes Qt show a bar that is busy without a measure of progress.
  busy_->setRange(0, 0);
  busy_->setTextVisible(false);
  busy_->setFixedWidth(120);
  busyLayout->addWidget(busy_, 0, Qt::AlignCenter);
  unreadableText_ = new TokenLabel(Palette::Token::textSecondary, TextStyle::callout, variants_);
  unreadableText_->setText(seriesText(L10n::Library::pictureUnreadable()));
  unreadableText_->setAlignment(Qt::AlignCenter);
  unreadableText_->setWordWrap(true);
  variants_->addWidget(picture_);
  variants_->addWidget(busyBox);
  variants_->addWidget(unreadableText_);
  columnLayout->addWidget(pictureBox, 1);

  auto* bar = new QWidget(column);
  bar->setFixedHeight(seriesBarHeight);
  auto* controls = new QHBoxLayout(bar);
  controls->setContentsMargins(seriesPadding, 0, seriesPadding, 0);
  controls->setSpacing(10);
  previous_ = makeDetailIconButton(QStringLiteral("chevron.left"), L10n::Library::seriesPrevious(), bar);
  next_ = makeDetailIconButton(QStringLiteral("chevron.right"), L10n::Library::seriesNext(), bar);
  counter_ = seriesDigits(Palette::Token::textPrimary, bar);
  counter_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  time_ = seriesDigits(Palette::Token::textSecondary, bar);
  copy_ = makeDetailIconButton(QStringLiteral("doc.on.doc"), L10n::Library::seriesCopy(), bar);
  reveal_ = makeDetailIconButton(QStringLiteral("folder"), L10n::Library::seriesShowInFinder(), bar);
  controls->addWidget(previous_);
  controls->addWidget(next_);
  controls->addWidget(counter_);
  controls->addWidget(time_);
  controls->addSpacing(8);
  // The stretch pushes copy and reveal to the right end of the bar.
  controls->addStretch(1);
  controls->addWidget(copy_);
  controls->addWidget(reveal_);
  connect(previous_, &QToolButton::clicked, this, [this] { model_->showPrevious(); });
  connect(next_, &QToolButton::clicked, this, [this] { model_->showNext(); });
  connect(copy_, &QToolButton::clicked, this, [this] { model_->copy(); });
  connect(reveal_, &QToolButton::clicked, this, [this] { model_->revealInFinder(); });
  // Within the detail only, so that the search field keeps its arrows.
  for (const auto& [key, button] : {std::pair{Qt::Key_Left, previous_}, std::pair{Qt::Key_Right, next_}}) {
    auto* shortcut = new QShortcut(QKeySequence(key), this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    // The key clicks the button instead of calling the model. A disabled button ignores click(),
    // so the arrows stop at the ends of the series just as the buttons do.
    connect(shortcut, &QShortcut::activated, button, &QToolButton::click);
  }
  columnLayout->addWidget(bar);
  row->addWidget(column, 1);
  row->addWidget(makeHairline(this, Qt::Vertical));

  auto* side = new QWidget(this);
  side->setFixedWidth(sideWidth);
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(seriesPadding, seriesPadding, seriesPadding, seriesPadding);
  sideLayout->setSpacing(10);
  auto* heading = new TokenLabel(Palette::Token::textSecondary, TextStyle::caption, side);
  heading->setText(seriesText(L10n::Library::machineTextLabel()));
  sideLayout->addWidget(heading);
  // This label and the text field below take turns: follow() shows one of them, depending on
  // whether the picture has lines.
  noText_ = new TokenLabel(Palette::Token::textSecondary, TextStyle::callout, side);
  noText_->setText(seriesText(L10n::Library::seriesNoText()));
  noText_->setWordWrap(true);
  sideLayout->addWidget(noText_);
  lines_ = new QTextEdit(side);
  lines_->setReadOnly(true);
  lines_->setAcceptRichText(false);
  lines_->setFont(textFont(TextStyle::body));
  lines_->setFrameShape(QFrame::NoFrame);
  lines_->viewport()->setAutoFillBackground(false);
  lines_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  sideLayout->addWidget(lines_, 1);
  notice_ = new TokenLabel(Palette::Token::textSecondary, TextStyle::caption, side);
  notice_->setWordWrap(true);
  sideLayout->addWidget(notice_);
  sideLayout->addStretch(0);
  row->addWidget(side);

  // One step may change several of these values and so run follow() several times. That is why it
  // starts a load only for a new picture and rewrites the text only when it differs.
  tokens_.push_back(model_->pictures().observe([this] { follow(); }));
  tokens_.push_back(model_->picturesState().observe([this] { follow(); }));
  tokens_.push_back(model_->index().observe([this] { follow(); }));
  tokens_.push_back(model_->lines().observe([this] { follow(); }));
  tokens_.push_back(model_->item().observe([this] { follow(); }));
  tokens_.push_back(model_->notice().observe([this] { noticeChanged(); }));
  // Must come before follow(), which ends in noticeChanged(): a notice already in the model is
  // then shown without being announced.
  lastNotice_ = model_->notice().get();
  // The arrow shortcuts work only while the focus is in the detail, so the view itself must be
  // able to take it, by click or by Tab.
  setFocusPolicy(Qt::StrongFocus);
  if (context_.keys) focus_ = new LibraryKeysFocus(*this, LibraryKeys::opened, context_.keys);
  // Draws what the model already holds, without waiting for the task started next.
  follow();
  startSeriesTask();
}

LibrarySeriesDetailView::~LibrarySeriesDetailView() {
  if (seriesTask_) seriesTask_->cancel();
  if (pictureTask_) pictureTask_->cancel();
}

void LibrarySeriesDetailView::itemChanged(const LibraryItem& item) {
  // An equal item leaves the running task alone; restarting would cancel its work for nothing.
  if (item == item_) return;
  item_ = item;
  startSeriesTask();
}

void LibrarySeriesDetailView::keysRouteChanged() {
  // focus_ exists only when the context came with a route for the keys.
  if (focus_) focus_->routeChanged();
}

QWidget* LibrarySeriesDetailView::shownVariant() const { return variants_->currentWidget(); }

// The lambda holds the model and the item by value and never touches the view; results arrive
// through the observers.
void LibrarySeriesDetailView::startSeriesTask() {
  if (seriesTask_) seriesTask_->cancel();
  seriesTask_ = spawn(*context_.main, [model = model_, item = item_]() -> Task<void> {
    co_await model->update(item);
    // Checked after the update, which may change the state. Pictures no longer in the loading
    // state are not loaded again when only the item changes.
    if (model->picturesState().get() == LibrarySeriesDetailModel::PicturesState::loading) co_await model->load();
  });
}

// Takes all it needs by value, since the view may be gone when the picture arrives; the QPointer
// then reads as null. The turn tells loads apart: if turn 3 is still loading when a step starts
// turn 4, the result of turn 3 finds 4 in the view and is dropped.
Task<void> LibrarySeriesDetailView::loadPicture(QPointer<LibrarySeriesDetailView> view,
                                                std::shared_ptr<LibraryThumbnailCache> thumbnails, LibraryItem item,
                                                std::uint64_t turn) {
  std::optional<LibraryThumbnail> picture = co_await thumbnails->picture(item, seriesFullPixelSize);
  // A later step's load, or a view gone, makes this one moot.
  if (!view || view->pictureTurn_ != turn) co_return;
  view->unreadable_ = !picture.has_value();
  view->whole_ = std::move(picture);
  // Draws the result. loading_ still names this picture, so this call does not start another load
  // unless the current picture has changed.
  view->follow();
}

// Brings the whole view up to date from the model, and may be called at any time on the main
// executor's thread of control without harm from repetition.
void LibrarySeriesDetailView::follow() {
  const std::optional<LibraryItem> current = model_->currentItem();
  const std::optional<Uuid> currentID = current ? std::optional<Uuid>(current->id) : std::nullopt;
  // Compares ids, so new values for the same picture do not restart its load. When no picture is
  // current, the old load is cancelled and none begins.
  if (currentID != loading_) {
    loading_ = currentID;
    if (pictureTask_) pictureTask_->cancel();
    // Raised before the new load is spawned, which carries the new number. It also turns away an
    // old load that finishes in spite of the cancel.
    ++pictureTurn_;
    if (current) {
      pictureTask_ = spawn(*context_.main, loadPicture(QPointer<LibrarySeriesDetailView>(this), context_.thumbnails,
                                                       *current, pictureTurn_));
    }
  }

  const std::size_t count = model_->count();
  // The index counts from 0 and the text from 1: index 2 of 5 pictures is worded with 3 and 5. An
  // empty series gets no counter, rather than a first picture of none.
  const QString counter =
      count == 0 ? QString()
                 : seriesText(L10n::Library::seriesPicture(static_cast<std::int64_t>(model_->index().get()) + 1,
                                                           static_cast<std::int64_t>(count)));
  std::optional<LibraryThumbnail> shown = whole_;
  if (!shown && current) shown = context_.thumbnails->cached(*current, seriesCachedPixelSize);
  if (shown) {
    picture_->setPicture(shown->image);
    // The counter doubles as the picture's name for assistive tools.
    picture_->setAccessibleName(counter);
    variants_->setCurrentWidget(picture_);
  } else if (!unreadable_ && model_->picturesState().get() != LibrarySeriesDetailModel::PicturesState::unreadable) {
    variants_->setCurrentWidget(busy_->parentWidget());
  } else {
    variants_->setCurrentWidget(unreadableText_);
  }

  previous_->setEnabled(model_->canShowPrevious());
  next_->setEnabled(model_->canShowNext());
  counter_->setText(counter);
  // Only the time of day is worded, as the date style is none; a picture without a date leaves the
  // label empty.
  const auto date = model_->currentDate();
  time_->setText(
      date ? QString::fromStdString(DateTexts::text(*date, DateTexts::DateStyle::none, DateTexts::TimeStyle::standard,
                                                    context_.calendar, TextLocale::current()))
           : QString());
  copy_->setEnabled(model_->current().has_value());
  // Reveal is hidden when it is not possible, whereas copy stays in place and is only disabled.
  reveal_->setVisible(model_->canRevealInFinder());

  const std::vector<ShownText> lines = model_->currentLines();
  noText_->setVisible(lines.empty());
  lines_->setVisible(!lines.empty());
  QString joined;
  for (const ShownText& line : lines)
    joined += (joined.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromStdString(line.text);
  // toPlainText puts a newline between blocks, so the lines "A" and "B" read back as the same
  // string that joined holds. Skipping equal text keeps the reader's selection and scroll position
  // through unrelated updates.
  if (lines_->toPlainText() != joined) {
    lines_->clear();
    QTextCursor cursor(lines_->document());
    QTextBlockFormat spaced;
    spaced.setBottomMargin(seriesLineSpacing);
    for (std::size_t index = 0; index < lines.size(); ++index) {
      // A cleared document still has one empty block. The first line uses it; inserting a block
      // for it as well would leave a blank line on top.
      if (index == 0) {
        cursor.setBlockFormat(spaced);
      } else {
        cursor.insertBlock(spaced);
      }
      // Inserted as plain text, so markup in a line appears as written.
      cursor.insertText(QString::fromStdString(lines[index].text));
    }
  }
  noticeChanged();
}

void LibrarySeriesDetailView::noticeChanged() {
  const std::optional<LibrarySeriesNotice> notice = model_->notice().get();
  notice_->setVisible(notice.has_value());
  notice_->setText(notice ? seriesText(L10n::Library::detailNotice(*notice)) : QString());
  // Only copied counts as good news; any other notice takes the warning colour.
  notice_->setToken(notice && *notice != LibrarySeriesNotice::copied ? Palette::Token::warning
                                                                     : Palette::Token::textSecondary);
  // follow() comes through here on every redraw, so a notice is announced only when it differs
  // from the last. Clearing it empties lastNotice_, after which the same notice is announced
  // again.
  const bool announce = notice && notice != lastNotice_;
  lastNotice_ = notice;
  if (!announce) return;
  ++announcements_;
  QAccessibleEvent alert(notice_, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

}  // namespace quorvel
