#include "ProductUI/LibraryDetail/LibraryDetailView.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

#include "ProductUI/LibraryDetail/MiddleElidedLabel.h"
#include "ProductUI/Models/Texts/DateTexts.h"
#include "ProductUI/Models/Detail/LibraryDetailTexts.h"
#include "ProductUI/Models/Texts/TextLocale.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Library/LibraryWindowCloseObserver.h"
#include "ProductUI/Widgets/Look/Hairline.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/SymbolIcon.h"
#include "ProductUI/Widgets/Texts/MonoClock.h"

namespace quorvel {

namespace {

constexpr int detailBackIconSide = 14;

QString detailFrameText(const LocalizedText& text) { return QString::fromStdString(text.resolved()); }

}  // namespace

LibraryDetailView::DetailKey LibraryDetailView::DetailKey::of(const Opened& opened) {
  DetailKey key{opened.item.id, std::nullopt, std::nullopt, opened.opening};
  if (opened.hit) {
    key.hit = opened.hit->id();
    key.second = opened.hit->second();
  }
  return key;
}

LibraryDetailView::LibraryDetailView(Executor& mainExecutor, Executor& work,
                                     std::shared_ptr<LibraryDetailModels> models,
                                     std::shared_ptr<LibraryThumbnailCache> thumbnails, Calendar calendar,
                                     LibraryDetailContents contents, std::function<void()> back,
                                     LibraryKeysFocus::RouteSource keys, QWidget* parent)
    : LibraryOpenedDetail(parent),
      models_(std::move(models)),
      context_{&mainExecutor, &work, std::move(thumbnails), std::move(calendar), std::move(keys)},
      contents_(std::move(contents)),
      backAction_(std::move(back)) {
  setAutoFillBackground(true);
  Palette::setTokenColor(*this, QPalette::Window, Palette::Token::window);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* header = new QWidget(this);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(16, 8, 16, 8);
  row->setSpacing(12);
  back_ = new QPushButton(detailFrameText(L10n::Library::detailBack()), header);
  setSymbolIcon(*back_, QStringLiteral("chevron.left"), detailBackIconSide, Palette::Token::textPrimary);
  back_->setIconSize(QSize(detailBackIconSide, detailBackIconSide));
  back_->setToolTip(detailFrameText(L10n::Library::detailBackHelp()).toHtmlEscaped());
  connect(back_, &QPushButton::clicked, this, [this] { backAction_(); });
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  connect(escape, &QShortcut::activated, this, [this] { backAction_(); });
  row->addWidget(back_, 0, Qt::AlignBaseline);

  title_ = new MiddleElidedLabel(header);
  title_->setFont(textFont(TextStyle::headline));
  Palette::setTokenColor(*title_, QPalette::WindowText, Palette::Token::textPrimary);
  row->addWidget(title_, 1, Qt::AlignBaseline);
  row->addSpacing(8);

  auto* date = new TokenLabel(Palette::Token::textSecondary, TextStyle::callout, header);
  QFont dateFont = date->font();
  dateFont.setFamily(MonoClockLabel::fontFamily());
  date->setFont(dateFont);
  date->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  date_ = date;
  row->addWidget(date_, 0, Qt::AlignBaseline);
  column->addWidget(header);
  column->addWidget(makeHairline(this));

  contentHolder_ = new QWidget(this);
  auto* holderLayout = new QVBoxLayout(contentHolder_);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  holderLayout->setSpacing(0);
  column->addWidget(contentHolder_, 1);

  render_ = new QTimer(this);
  render_->setSingleShot(true);
  render_->setInterval(0);
  connect(render_, &QTimer::timeout, this, [this] { render(); });

  new LibraryWindowCloseObserver(*this, [this] {
    if (opened_) models_->close(opened_->item.id);
    backAction_();
  });
}

LibraryDetailView::~LibraryDetailView() { leave(); }

LibraryOpenedDetail::Builder LibraryDetailView::builder(Executor& mainExecutor, Executor& work,
                                                        std::shared_ptr<LibraryDetailModels> models,
                                                        std::shared_ptr<LibraryThumbnailCache> thumbnails,
                                                        Calendar calendar, LibraryDetailContents contents,
                                                        std::function<void()> back) {
  return [&mainExecutor, &work, models = std::move(models), thumbnails = std::move(thumbnails),
          calendar = std::move(calendar), contents = std::move(contents),
          back = std::move(back)](LibraryKeysFocus::RouteSource keys, QWidget* parent) -> LibraryOpenedDetail* {
    return new LibraryDetailView(mainExecutor, work, models, thumbnails, calendar, contents, back, std::move(keys),
                                 parent);
  };
}

void LibraryDetailView::open(const Opened& opened) {
  if (left_ || opened_ == opened) return;
  opened_ = opened;
  title_->setFullText(QString::fromStdString(opened.item.fileURL.filename().string()));
  date_->setText(QString::fromStdString(DateTexts::text(opened.item.createdAt, DateTexts::DateStyle::longDate,
                                                        DateTexts::TimeStyle::shortened, context_.calendar,
                                                        TextLocale::current())));
  render_->start();
}

void LibraryDetailView::keysRouteChanged() {
  if (content_) content_->keysRouteChanged();
}

QString LibraryDetailView::titleText() const { return title_->fullText(); }

QString LibraryDetailView::dateText() const { return date_->text(); }

void LibraryDetailView::hideEvent(QHideEvent* event) {
  LibraryOpenedDetail::hideEvent(event);
  // Hidden on its own, not with its window: the library window is letting the detail go.
  if (isHidden()) leave();
}

void LibraryDetailView::render() {
  if (left_ || !opened_) return;
  const LibraryItem& item = opened_->item;
  if (!contents_.canShow(item.kind)) {
    models_->close();
    dropContent();
    return;
  }
  const DetailKey key = DetailKey::of(*opened_);
  LibraryDetailModels::Detail model = models_->detail(item, opened_->hit, opened_->opening);
  if (content_ && key == shownKey_ && model == shownModel_) {
    content_->itemChanged(item);
    return;
  }
  dropContent();
  shownKey_ = key;
  shownModel_ = model;
  content_ = contents_.make(model, item, context_, contentHolder_);
  if (content_) contentHolder_->layout()->addWidget(content_);
}

void LibraryDetailView::dropContent() {
  // Later, since the leaving view may be the one whose event brought the change.
  if (content_) {
    content_->hide();
    content_->deleteLater();
  }
  content_.clear();
  shownKey_.reset();
  shownModel_.reset();
}

void LibraryDetailView::leave() {
  if (left_) return;
  left_ = true;
  render_->stop();
  if (opened_) models_->close(opened_->item.id);
}

}  // namespace quorvel
