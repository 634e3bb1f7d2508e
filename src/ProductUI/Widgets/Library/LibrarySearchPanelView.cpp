/*
 * Builds the search card as a column of field row, hairline, results, hairline and key legend, and
 * swaps the results part as the search changes phase. Typing and the field's keys go to the
 * models; their observers come back to updateResults, which replaces the results widget when the
 * phase or the words shown differ, then resizes the card and reports the size through onSize_.
 * Heights are computed from the groups and the parts, not read from a finished layout, so the size
 * is right while the card is still hidden.
 */
#include "ProductUI/Widgets/Library/LibrarySearchPanelView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "ProductUI/Models/Search/LibrarySearchTexts.h"
#include "ProductUI/Widgets/Library/LibrarySearchEmptyView.h"
#include "ProductUI/Widgets/Library/LibrarySearchFieldView.h"
#include "ProductUI/Widgets/Library/LibrarySearchResultsView.h"
#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/SymbolIcon.h"
#include "ProductUI/Widgets/Look/TextStyle.h"
#include "ProductUI/Widgets/Look/Hairline.h"

namespace quorvel {

namespace {

// Goes both to the height estimate and to the list itself; with two different values the card
// would be taller or shorter than what the list lays out.
constexpr int panelResultsPadding = 12;

QString panelText(const LocalizedText& text) { return QString::fromStdString(text.resolved()); }

// Plain text keeps characters such as < from being read as markup. Word wrap gives the label a
// height that depends on its width, which sizeHint relies on.
QLabel* panelLine(const QString& text, TextStyle style, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(textFont(style));
  label->setWordWrap(true);
  Palette::setTokenColor(*label, QPalette::WindowText, Palette::Token::textSecondary);
  return label;
}

// The magnifying glass before the field.
class PanelSearchSymbol final : public QWidget {
 public:
  explicit PanelSearchSymbol(QWidget* parent) : QWidget(parent) { setFixedSize(24, 24); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSymbol(painter, QStringLiteral("magnifyingglass"), QRectF(rect()), 20,
                Palette::color(Palette::Token::textSecondary));
  }
};

}  // namespace

// search_ is read from model_, not from the parameter, which has been moved from by then; this
// needs model_ declared before search_ in the class.
LibrarySearchPanelView::LibrarySearchPanelView(Executor& mainExecutor, std::shared_ptr<LibrarySearchPanelModel> model,
                                               std::shared_ptr<LibraryThumbnailCache> thumbnails, Calendar calendar,
                                               std::function<void(QSize)> onSize, QWidget* parent)
    : QWidget(parent),
      main_(mainExecutor),
      model_(std::move(model)),
      search_(model_->sharedSearch()),
      thumbnails_(std::move(thumbnails)),
      calendar_(std::move(calendar)),
      onSize_(std::move(onSize)) {
  setFixedWidth(cardWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* fieldRow = new QWidget(this);
  fieldRow->setFixedHeight(fieldRowHeight);
  auto* row = new QHBoxLayout(fieldRow);
  row->setContentsMargins(18, 0, 18, 0);
  row->setSpacing(10);
  row->addWidget(new PanelSearchSymbol(fieldRow));
  LibrarySearchFieldView::Actions actions;
  // The field's callbacks hold the model weakly and lock it for each call: they add no owner, and
  // they do nothing once the model is gone.
  const std::weak_ptr<LibrarySearchPanelModel> weakModel = model_;
  actions.onChange = [weakModel](const QString& text) {
    const auto held = weakModel.lock();
    // Edits that arrive after the panel was hidden are not the person's search.
    if (held && held->isShown().get()) held->search().setQuery(text.toStdString());
  };
  actions.onMove = [weakModel](int step) {
    if (const auto held = weakModel.lock()) held->search().moveSelection(step);
  };
  actions.onSubmit = [weakModel] {
    if (const auto held = weakModel.lock()) held->chooseSelected();
  };
  actions.onCancel = [weakModel] {
    if (const auto held = weakModel.lock()) held->hide();
  };
  field_ = new LibrarySearchFieldView(LibrarySearchFieldView::Style::panel, 0, std::move(actions), fieldRow);
  const QString prompt = panelText(L10n::Library::searchPanelField());
  field_->show(QString::fromStdString(search_->query().get()), prompt, prompt);
  row->addWidget(field_, 1);
  column->addWidget(fieldRow);
  column->addWidget(makeHairline(this));

  // The holder keeps the place between the two hairlines, so a new results widget can be added
  // without working out its index in the column.
  auto* holder = new QWidget(this);
  resultsHolder_ = new QVBoxLayout(holder);
  resultsHolder_->setContentsMargins(0, 0, 0, 0);
  column->addWidget(holder);
  column->addWidget(makeHairline(this));

  legend_ = panelLine(panelText(L10n::Library::searchPanelKeys()), TextStyle::caption, this);
  legend_->setContentsMargins(18, 7, 18, 7);
  legend_->setAccessibleName(panelText(L10n::Library::searchPanelKeysSpoken()));
  column->addWidget(legend_);

  // One search step may change several of these values, so updateResults can run more than once
  // for it and must be cheap to repeat. tokens_ is the last member, hence the first destroyed,
  // before the members these callbacks read.
  tokens_.push_back(search_->phase().observe([this] { updateResults(); }));
  tokens_.push_back(search_->groups().observe([this] { updateResults(); }));
  tokens_.push_back(search_->answered().observe([this] { updateResults(); }));
  // Brings a query set by something other than typing into the field too.
  tokens_.push_back(search_->query().observe(
      [this, prompt] { field_->show(QString::fromStdString(search_->query().get()), prompt, prompt); }));
  setAttribute(Qt::WA_TranslucentBackground);
  // Runs last, since sizeHint needs legend_ in place. It also makes the first results_ and calls
  // onSize_ from inside the constructor, when the receiver can't yet hold a pointer to this view.
  updateResults();
}

// field_, results_ and legend_ are plain pointers that own nothing: the widgets are children in
// Qt's tree and are deleted by the base class, after the members are gone.
LibrarySearchPanelView::~LibrarySearchPanelView() = default;

// The estimate is already rounded up to a whole number, so the cast loses nothing. An estimate of
// 250 stays 250, one of 500 becomes 336 and the list scrolls.
int LibrarySearchPanelView::resultsHeight() const {
  const double estimate = LibrarySearchResultsView::height(search_->groups().get(), panelResultsPadding);
  return static_cast<int>(std::min<double>(resultsMaximumHeight, estimate));
}

void LibrarySearchPanelView::updateResults() {
  const LibrarySearchModel::Phase phase = search_->phase().get();
  // Nothing found for one question and then for the next keeps the phase: the words shown must follow.
  const auto& answered = search_->answered().get();
  // The answered words win over the query, which may have moved on while the person types. Other
  // phases give an empty string, so a new answer there doesn't rebuild the widget.
  const std::string words = phase != LibrarySearchModel::Phase::nothingFound ? std::string()
                            : answered                                       ? answered->words
                                                                             : search_->query().get();
  // shownPhase_ starts empty, so the first call gets in whatever the phase is and results_ is set
  // from then on. While the phase stays found, new groups reach the existing list through its own
  // observer.
  if (shownPhase_ != phase || shownWords_ != words) {
    shownPhase_ = phase;
    shownWords_ = words;
    if (results_) {
      // Hidden at once so that the layout gives it no more room, but deleted only back in the
      // event loop: the change may come from a callback of this very widget, such as retry, which
      // must be able to return.
      results_->hide();
      results_->deleteLater();
    }
    const std::weak_ptr<LibrarySearchPanelModel> weakModel = model_;
    switch (phase) {
      case LibrarySearchModel::Phase::idle: {
        QLabel* hint = panelLine(panelText(L10n::Library::searchPanelHint()), TextStyle::callout, this);
        hint->setContentsMargins(18, 12, 18, 12);
        results_ = hint;
        break;
      }
      case LibrarySearchModel::Phase::found:
        results_ = new LibrarySearchResultsView(main_, search_, thumbnails_, calendar_, panelResultsPadding,
                                                [weakModel](const LibrarySearchRow& row) {
                                                  if (const auto held = weakModel.lock()) held->choose(row);
                                                });
        break;
      case LibrarySearchModel::Phase::nothingFound:
        results_ = new LibrarySearchEmptyView(
            {LibrarySearchEmptyView::Kind::Case::nothingFound, words, LibraryFilter::all}, false, [] {}, [] {});
        break;
      case LibrarySearchModel::Phase::unavailable:
        results_ = new LibrarySearchEmptyView(
            {LibrarySearchEmptyView::Kind::Case::unavailable}, false, [] {},
            [search = std::weak_ptr<LibrarySearchModel>(search_)] {
              if (const auto held = search.lock()) held->retry();
            });
        break;
    }
    // Adding it to the layout makes the holder its parent, also for the widgets created without
    // one.
    resultsHolder_->addWidget(results_);
  }
  // Outside the branch above, because the groups can change while the phase stays found.
  if (phase == LibrarySearchModel::Phase::found) results_->setFixedHeight(resultsHeight());
  // Told here, not on the resize event: a hidden widget gets that only when it is shown.
  const QSize wanted = sizeHint();
  resize(wanted);
  if (onSize_) onSize_(wanted);
}

// Summed here: the parts' own hints wait for a layout pass that a hidden panel does not get.
QSize LibrarySearchPanelView::sizeHint() const {
  // Wrapped text is measured at the card's full width, as the part itself may not have been given
  // its width yet.
  const auto partHeight = [](const QWidget* part) {
    return part->hasHeightForWidth() ? part->heightForWidth(cardWidth) : part->sizeHint().height();
  };
  const int results =
      search_->phase().get() == LibrarySearchModel::Phase::found ? resultsHeight() : partHeight(results_);
  // The two 1s are the hairlines. With a full list and a legend 30 high: 56 + 1 + 336 + 1 + 30 =
  // 424.
  return QSize(cardWidth, fieldRowHeight + 1 + results + 1 + partHeight(legend_));
}

void LibrarySearchPanelView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF card(rect());
  // Only the rounded shape is filled; with the translucent background set in the constructor, the
  // corners outside it stay see-through. The border goes on after the fill, which would cover it
  // otherwise.
  painter.fillPath(continuousRoundedRect(card, cornerRadius), Palette::color(Palette::Token::window));
  painter.fillPath(RoundedShape::roundedRectangle(cornerRadius).borderBand(card, 1),
                   Palette::color(Palette::Token::hairline));
}

}  // namespace quorvel
