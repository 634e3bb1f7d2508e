/*
 * Builds the detail of one opened picture item and keeps it in step with its model. Zoom commands
 * change the model; its observers, a resize of the picture column and a finished load all end in
 * `relayout`, which picks the best picture at hand, lays it out and hands it to the canvas. Two
 * tasks run beside this, one bringing the model's text up to date and one loading the full
 * picture, and starting either again cancels its predecessor. The observers are registered once
 * the widgets they touch exist.
 */
#include "ProductUI/LibraryDetail/LibraryShotDetailView.h"

#include <QAccessible>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "ProductUI/LibraryDetail/DetailIconButton.h"
#include "ProductUI/LibraryDetail/LibraryShotCanvas.h"
#include "ProductUI/LibraryDetail/LibraryShotTextPane.h"
#include "ProductUI/Models/Detail/LibraryDetailTexts.h"
#include "ProductUI/Models/Detail/PictureFitting.h"
#include "ProductUI/Models/Texts/TextLocale.h"
#include "ProductUI/Widgets/Library/LibraryItemCellView.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/Hairline.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/SymbolIcon.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Texts/MonoClock.h"

namespace quorvel {

namespace {

// The bar's height and the padding are used twice: to build the widgets and, in `container`, to
// work out the room left for the picture. Both uses must agree, or a fitted picture would be too
// large or too small for its area.
constexpr int shotBarHeight = 44;
constexpr int shotPadding = 12;
constexpr int shotZoomTextWidth = 52;
constexpr int shotSymbolSide = 34;

QString shotText(const LocalizedText& text) { return QString::fromStdString(text.resolved()); }

// The shortcuts press the button instead of calling the zoom directly, so a disabled button
// ignores its keys too. They work while the focus is in `scope` or a widget inside it, and `scope`
// owns them.
void clickOnKeys(QWidget& scope, const std::vector<QKeySequence>& keys, QToolButton* button) {
  for (const QKeySequence& key : keys) {
    auto* shortcut = new QShortcut(key, &scope);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, &QToolButton::click);
  }
}

}  // namespace

// A column of 800 by 600 leaves 800 - 24 = 776 across and 600 - 44 - 24 = 532 down. A column
// smaller than its padding and bar gives 1 instead of zero or a negative side.
PictureSize LibraryShotDetailView::container(double columnWidth, double columnHeight) {
  return {std::max(1.0, columnWidth - 2.0 * shotPadding),
          std::max(1.0, columnHeight - shotBarHeight - 2.0 * shotPadding)};
}

LibraryShotDetailView::LibraryShotDetailView(std::shared_ptr<LibraryShotDetailModel> model, const LibraryItem& item,
                                             const LibraryDetailContext& context, QWidget* parent)
    : LibraryDetailContent(parent), model_(std::move(model)), item_(item), context_(context) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  column_ = new QWidget(this);
  // The picture's room depends on the column, not on the whole view, so the column's resizes are
  // the ones watched.
  column_->installEventFilter(this);
  auto* column = new QVBoxLayout(column_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* pictureBox = new QWidget(column_);
  auto* pictureLayout = new QVBoxLayout(pictureBox);
  pictureLayout->setContentsMargins(shotPadding, shotPadding, shotPadding, shotPadding);
  variants_ = new QStackedWidget(pictureBox);
  pictureLayout->addWidget(variants_);
  area_ = new LibraryShotPictureArea([this](LibraryShotPictureArea::ZoomKey key) { zoom(key); }, variants_);
  canvas_ = new LibraryShotCanvas(*context_.main, *context_.work, area_);
  area_->setWidget(canvas_);
  unreadableText_ = new TokenLabel(Palette::Token::textSecondary, TextStyle::callout, variants_);
  unreadableText_->setText(shotText(L10n::Library::pictureUnreadable()));
  unreadableText_->setAlignment(Qt::AlignCenter);
  unreadableText_->setWordWrap(true);
  symbol_ = new QLabel(variants_);
  symbol_->setAlignment(Qt::AlignCenter);
  Palette::applyInEveryAppearance(*symbol_, [this] {
    symbol_->setPixmap(symbolIcon(LibraryItemCellView::symbol(item_.kind), shotSymbolSide,
                                  Palette::color(Palette::Token::textTertiary))
                           .pixmap(shotSymbolSide, shotSymbolSide));
  });
  variants_->addWidget(area_);
  variants_->addWidget(unreadableText_);
  variants_->addWidget(symbol_);
  column->addWidget(pictureBox, 1);

  auto* bar = new QWidget(column_);
  bar->setFixedHeight(shotBarHeight);
  auto* controls = new QHBoxLayout(bar);
  controls->setContentsMargins(shotPadding, 0, shotPadding, 0);
  controls->setSpacing(6);
  zoomOut_ = makeDetailIconButton(QStringLiteral("minus.magnifyingglass"), L10n::Library::zoomOut(), bar);
  zoomText_ = new TokenLabel(Palette::Token::textSecondary, TextStyle::callout, bar);
  QFont digits = zoomText_->font();
  digits.setFamily(MonoClockLabel::fontFamily());
  zoomText_->setFont(digits);
  zoomText_->setMinimumWidth(shotZoomTextWidth);
  zoomText_->setAlignment(Qt::AlignCenter);
  zoomText_->setAccessibleName(shotText(L10n::Library::zoomLabel()));
  zoomIn_ = makeDetailIconButton(QStringLiteral("plus.magnifyingglass"), L10n::Library::zoomIn(), bar);
  fit_ = makeDetailIconButton(QStringLiteral("arrow.down.right.and.arrow.up.left"), L10n::Library::zoomToFit(), bar);
  actualSize_ = makeDetailIconButton(QStringLiteral("1.magnifyingglass"), L10n::Library::zoomToActualSize(), bar);
  for (QWidget* control : std::initializer_list<QWidget*>{zoomOut_, zoomText_, zoomIn_, fit_, actualSize_}) {
    controls->addWidget(control);
  }
  connect(zoomOut_, &QToolButton::clicked, this, [this] { zoom(LibraryShotPictureArea::ZoomKey::out); });
  connect(zoomIn_, &QToolButton::clicked, this, [this] { zoom(LibraryShotPictureArea::ZoomKey::in); });
  connect(fit_, &QToolButton::clicked, this, [this] { zoom(LibraryShotPictureArea::ZoomKey::fit); });
  connect(actualSize_, &QToolButton::clicked, this, [this] { zoom(LibraryShotPictureArea::ZoomKey::actualSize); });
  clickOnKeys(*this, {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, zoomOut_);
  // On many keyboards plus is Shift with the equals key, so Ctrl with the bare equals key zooms in
  // as well.
  clickOnKeys(*this, {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}, zoomIn_);
  clickOnKeys(*this, {QKeySequence(Qt::CTRL | Qt::Key_9)}, fit_);
  controls->addSpacing(12);
  controls->addStretch(1);
  // Decided once, at construction. For other kinds `highlight_` and `pane_` stay null, which is
  // why later uses test them first.
  const bool isScreenshot = model_->item().get().kind == LibraryItemKind::screenshot;
  if (isScreenshot) {
    highlight_ = new QCheckBox(shotText(L10n::Library::highlightWords()), bar);
    highlight_->setChecked(model_->showsWords().get());
    connect(highlight_, &QCheckBox::toggled, this, [this](bool on) { model_->showsWords().set(on); });
    controls->addWidget(highlight_);
  }
  column->addWidget(bar);
  row->addWidget(column_, 1);

  if (isScreenshot) {
    row->addWidget(makeHairline(this, Qt::Vertical));
    pane_ = new LibraryShotTextPane(*context_.main, model_, this);
    row->addWidget(pane_);
  }

  // The callbacks hold a bare `this`, so their tokens live in the view. `tokens_` is the last
  // member declared and so the first destroyed, before the model and the context that the
  // callbacks read.
  tokens_.push_back(model_->zoom().observe([this] { relayout(); }));
  tokens_.push_back(model_->words().observe([this] { relayout(); }));
  tokens_.push_back(model_->showsWords().observe([this] {
    // This does not loop with the `toggled` handler above: when the switch already has the value,
    // `setChecked` emits nothing.
    if (highlight_) highlight_->setChecked(model_->showsWords().get());
    relayout();
  }));
  tokens_.push_back(model_->item().observe([this] { relayout(); }));
  tokens_.push_back(model_->notice().observe([this] { noticeChanged(); }));
  // A revision change that leaves this item's key as it was, such as one of another item, starts
  // no load.
  tokens_.push_back(context_.thumbnails->observeRevisions([this] {
    if (pictureKey() != loadingKey_) startPictureTask();
  }));
  // A notice already standing when the view opens counts as seen, so `noticeChanged` does not
  // announce it.
  lastNotice_ = model_->notice().get();

  if (context_.keys) focus_ = new LibraryKeysFocus(*area_, LibraryKeys::opened, context_.keys);
  area_->setAccessibleName(
      QString::fromStdString(L10n::Library::itemLabel(item_, context_.calendar, TextLocale::current())));
  // Shows a cached thumbnail, or else the symbol, before the loads bring anything. The column may
  // not have its final size yet; its resize event then lays out again.
  relayout();
  startTextTask();
  startPictureTask();
}

LibraryShotDetailView::~LibraryShotDetailView() {
  if (textTask_) textTask_->cancel();
  if (pictureTask_) pictureTask_->cancel();
}

// Any difference in the item refreshes the text, but the picture loads again just when its key
// differs. `whole_` is kept, so the old picture stays until the new one arrives.
void LibraryShotDetailView::itemChanged(const LibraryItem& item) {
  if (item == item_) return;
  item_ = item;
  area_->setAccessibleName(
      QString::fromStdString(L10n::Library::itemLabel(item_, context_.calendar, TextLocale::current())));
  startTextTask();
  if (pictureKey() != loadingKey_) startPictureTask();
}

void LibraryShotDetailView::keysRouteChanged() {
  if (focus_) focus_->routeChanged();
}

QWidget* LibraryShotDetailView::shownVariant() const { return variants_->currentWidget(); }

LibraryShotDetailView::PictureKey LibraryShotDetailView::pictureKey() const {
  return {item_.id, item_.sizeBytes, context_.thumbnails->revision(item_.id)};
}

// The task captures the model and a copy of the item, not the view, so it does not depend on the
// view's lifetime.
void LibraryShotDetailView::startTextTask() {
  if (textTask_) textTask_->cancel();
  textTask_ = spawn(*context_.main, [model = model_, item = item_]() -> Task<void> {
    co_await model->update(item);
    // The state is read after the update has finished, since the update may change it. The load is
    // skipped unless the text is still in the loading state.
    if (model->textState().get() == LibraryShotTextState::loading) co_await model->load();
  });
}

void LibraryShotDetailView::startPictureTask() {
  if (pictureTask_) pictureTask_->cancel();
  // Recorded before the load starts, so that changes arriving meanwhile are compared with the load
  // under way and do not start the same one twice.
  loadingKey_ = pictureKey();
  pictureTask_ = spawn(*context_.main,
                       loadPicture(QPointer<LibraryShotDetailView>(this), context_.thumbnails, item_, ++pictureTurn_));
}

// Static, with its arguments by value, because the view may be destroyed while the load is
// awaited. The turn catches a load that finishes despite being cancelled: if turn 3 resumes after
// turn 4 has started, 4 differs from 3 and its result is dropped.
Task<void> LibraryShotDetailView::loadPicture(QPointer<LibraryShotDetailView> view,
                                              std::shared_ptr<LibraryThumbnailCache> thumbnails, LibraryItem item,
                                              std::uint64_t turn) {
  std::optional<LibraryThumbnail> picture = co_await thumbnails->picture(item, fullPixelSize);
  // A newer key's load, or a view gone, makes this one moot.
  if (!view || view->pictureTurn_ != turn) co_return;
  // A failed load leaves an earlier full picture in `whole_`, and `relayout` prefers any picture
  // to the unreadable sentence. The sentence therefore appears when there is neither a full
  // picture nor a cached one.
  view->unreadable_ = !picture.has_value();
  if (picture) view->whole_ = std::move(picture);
  view->relayout();
}

// The column already has its new size when the event comes. The event is passed on, not consumed,
// so the column's own layout still handles it.
bool LibraryShotDetailView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == column_ && event->type() == QEvent::Resize) relayout();
  return LibraryDetailContent::eventFilter(watched, event);
}

// Safe to repeat at any time: it derives everything from the current state and starts no load. The
// control states at the end depend on the `layout_` computed here, so they must come after it.
void LibraryShotDetailView::relayout() {
  std::optional<LibraryThumbnail> shown = whole_;
  if (!shown) shown = context_.thumbnails->cached(item_, cachedPixelSize);
  PictureSize pixels;
  if (shown) {
    // The model's size for this markup wins over the image's own. A 400 by 250 thumbnail of a 2880
    // by 1800 picture is thus laid out as 2880 by 1800, and the full picture later takes the same
    // place. Without a known size the image's pixels have to do.
    const std::optional<PictureSize> known = model_->pixelSize(shown->markup);
    pixels = known ? *known
                   : PictureSize{static_cast<double>(shown->image.width()), static_cast<double>(shown->image.height())};
  }
  layout_ = PictureFitting::layout(pixels, container(column_->width(), column_->height()), model_->zoom().get(),
                                   devicePixelRatioF());

  if (shown) {
    variants_->setCurrentWidget(area_);
    // The words are asked for by the markup of the picture actually shown, which may be the
    // thumbnail's, so that the boxes belong to that picture.
    canvas_->present({shown->image, layout_, model_->drawnWords(shown->markup)});
  } else {
    variants_->setCurrentWidget(unreadable_ ? static_cast<QWidget*>(unreadableText_) : symbol_);
    // The hidden canvas is given an empty picture so that it does not hold on to the last image
    // and its words.
    canvas_->present({QImage(), layout_, {}});
  }

  const QString zoomText = shotText(L10n::Library::zoom(model_->zoom().get(), layout_.factor));
  zoomText_->setText(zoomText);
  zoomText_->setAccessibleDescription(zoomText);
  zoomOut_->setEnabled(model_->canZoomOut(layout_));
  zoomIn_->setEnabled(model_->canZoomIn(layout_));
  fit_->setEnabled(model_->zoom().get() != PictureZoom::fit());
  // Tests the factor and not the zoom mode, so the button is also off when fitting happens to give
  // exactly 1.
  actualSize_->setEnabled(layout_.factor != 1);
  if (highlight_) highlight_->setEnabled(model_->hasWords());
}

// Nothing is redrawn here; the model's zoom observer calls `relayout`. Zooming in or out starts
// from `layout_`, the latest layout, so that must be current.
void LibraryShotDetailView::zoom(LibraryShotPictureArea::ZoomKey key) {
  switch (key) {
    case LibraryShotPictureArea::ZoomKey::in:
      model_->zoomIn(layout_);
      break;
    case LibraryShotPictureArea::ZoomKey::out:
      model_->zoomOut(layout_);
      break;
    case LibraryShotPictureArea::ZoomKey::fit:
      model_->zoomToFit();
      break;
    case LibraryShotPictureArea::ZoomKey::actualSize:
      model_->zoomToActualSize();
      break;
  }
}

// The last notice is updated even when nothing is announced, so a cleared notice that returns is
// announced again: A, none, A gives two alerts, while A, A gives one. Without a text pane there is
// no widget to raise the alert on, and the count stays as it is.
void LibraryShotDetailView::noticeChanged() {
  const std::optional<LibraryShotNotice> notice = model_->notice().get();
  const bool announce = notice && notice != lastNotice_;
  lastNotice_ = notice;
  if (!announce || !pane_) return;
  ++announcements_;
  QAccessibleEvent alert(pane_->notice(), QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

}  // namespace quorvel
