/*
 * Joins the search field, the topic list and the page to one HelpModel. Typing, moves and clicks
 * call the model through weak pointers; its changes come back through observers that rebuild the
 * rows, move the selection or replace the page. What was last shown is kept in listed_ and
 * shownPage_, so a refresh that finds nothing new leaves the rows or the page in place. The
 * constructor ends by running the same refreshes once, for the state the model already has.
 */
#include "ProductUI/Widgets/Help/HelpView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

#include "ProductUI/Models/Help/HelpContent.h"
#include "ProductUI/Models/Help/HelpModel.h"
#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Help/HelpBlockView.h"
#include "ProductUI/Widgets/Help/HelpTopicButtonView.h"
#include "ProductUI/Widgets/Library/LibrarySearchFieldView.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/Hairline.h"
#include "ProductUI/Widgets/Texts/ShownText.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {
namespace {

// A child widget doesn't fill its background by default, so setting the colour alone would leave
// it unpainted.
void fillHelpArea(QWidget& widget, Palette::Token token) {
  Palette::setTokenColor(widget, QPalette::Window, token);
  widget.setAutoFillBackground(true);
}

QScrollArea* makeHelpScroller(QWidget* parent) {
  auto* scroller = new QScrollArea(parent);
  scroller->setFrameShape(QFrame::NoFrame);
  // The content follows the viewport's width, so its text wraps to the window instead of running
  // out sideways, where there is no scroll bar to reach it.
  scroller->setWidgetResizable(true);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return scroller;
}

// A page's column asks for its whole width limit, so that aligned leading it takes the page's width up
// to that limit rather than only what its widest line needs.
class HelpPageColumn final : public QWidget {
 public:
  using QWidget::QWidget;

  QSize sizeHint() const override { return {HelpView::pageColumnWidth, QWidget::sizeHint().height()}; }
};

}  // namespace

HelpView::HelpView(std::shared_ptr<HelpModel> model, QWidget* parent) : QWidget(parent), model_(std::move(model)) {
  fillHelpArea(*this, Palette::Token::window);
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(0);

  sidebar_ = new QWidget(this);
  sidebar_->setFixedWidth(sidebarWidth);
  auto* side = new QVBoxLayout(sidebar_);
  side->setContentsMargins(9, 12, 9, 12);
  side->setSpacing(8);
  // The input handlers add no owner to the model; a call that comes after it is gone does nothing.
  const std::weak_ptr<HelpModel> weak = model_;
  field_ = new LibrarySearchFieldView(
      LibrarySearchFieldView::Style::window, model_->searchFocusCount().get(),
      {.onFocus = nullptr,
       .onBlur = nullptr,
       .onChange =
           [weak](const QString& text) {
             if (const auto model = weak.lock()) model->setQuery(text.toStdString());
           },
       .onMove =
           [weak](int offset) {
             if (const auto model = weak.lock()) model->move(offset);
           },
       .onSubmit = nullptr,
       .onCancel =
           [weak] {
             if (const auto model = weak.lock()) model->cancel();
           }},
      sidebar_);
  field_->show(QString::fromStdString(model_->query().get()), shown(L10n::Shell::helpSearchPrompt()),
               shown(L10n::Shell::helpSearchLabel()));
  side->addWidget(field_);
  QScrollArea* list = makeHelpScroller(sidebar_);
  list->setAccessibleName(shown(L10n::Shell::helpTopicsLabel()));
  auto* rows = new QWidget(list);
  rowsLayout_ = new QVBoxLayout(rows);
  rowsLayout_->setContentsMargins(3, 2, 3, 2);
  rowsLayout_->setSpacing(2);
  // This stretch stays the last item: rows are inserted above it, and it takes the spare height so
  // that they gather at the top.
  rowsLayout_->addStretch(1);
  list->setWidget(rows);
  side->addWidget(list, 1);
  row_->addWidget(sidebar_);
  row_->addWidget(makeHairline(this, Qt::Vertical));

  // The observers capture the view itself, so their tokens are held in tokens_, the member
  // declared last and therefore destroyed first. The field is given the query here too, so that it
  // also shows a change that didn't come from typing.
  tokens_.push_back(model_->query().observe([this] {
    field_->show(QString::fromStdString(model_->query().get()), shown(L10n::Shell::helpSearchPrompt()),
                 shown(L10n::Shell::helpSearchLabel()));
    showTopics();
    showPage();
  }));
  tokens_.push_back(model_->index().observe([this] {
    showTopics();
    showPage();
  }));
  tokens_.push_back(model_->selection().observe([this] {
    showSelection();
    showPage();
  }));
  tokens_.push_back(model_->facts().observe([this] { showPage(); }));
  tokens_.push_back(model_->searchFocusCount().observe(
      [this] { field_->requestFocus(model_->searchFocusCount().get(), true); }));
  showTopics();
  showPage();
}

HelpView::~HelpView() = default;

void HelpView::showTopics() {
  std::vector<HelpTopic> topics = model_->shownTopics();
  // Rows are rebuilt only when the topics or their order differ. A keystroke that leaves the list
  // the same keeps the row widgets, and with them the keyboard focus.
  if (topics != listed_) {
    // Deleting a widget also takes its item out of the layout, so just the stretch is left before
    // the new rows go in.
    for (HelpTopicButtonView* row : rows_) delete row;
    rows_.clear();
    const std::weak_ptr<HelpModel> weak = model_;
    for (const HelpTopic topic : topics) {
      auto* row = new HelpTopicButtonView(shown(HelpContent::title(topic)), false, [weak, topic] {
        if (const auto model = weak.lock()) model->select(topic);
      });
      // The number of rows so far is the next free index: 0 for the first row, 1 for the second,
      // and so on, each above the stretch. The layout also gives the row its parent, as it was
      // made without one.
      rowsLayout_->insertWidget(static_cast<int>(rows_.size()), row);
      rows_.push_back(row);
    }
    listed_ = std::move(topics);
  }
  showSelection();
}

void HelpView::showSelection() {
  const std::optional<HelpTopic> topic = model_->shown();
  // rows_ and listed_ match index for index, which showTopics keeps true. When no topic is shown,
  // the empty optional equals none of them and every row is unselected.
  for (std::size_t index = 0; index < rows_.size(); ++index) rows_[index]->setSelected(listed_[index] == topic);
}

void HelpView::showPage() {
  ShownPage page{model_->shown(), model_->blocks(), {}};
  // The query counts towards the page only when there is no topic. While a topic stays shown with
  // the same blocks, further typing doesn't rebuild its page or lose its scroll position; without
  // one, "zz" and then "zzz" make two pages, but "zz" and "zz " make one.
  if (!page.topic) page.unmatched = UnicodeText::trimmed(model_->query().get(), &UnicodeText::isWhiteSpace);
  // Before the first page shownPage_ is empty and equals nothing, so the constructor's call builds
  // one.
  if (shownPage_ == page) return;
  QScrollArea* replaced = makeHelpScroller(this);
  fillHelpArea(*replaced, Palette::Token::card);
  auto* content = new QWidget(replaced);
  fillHelpArea(*content, Palette::Token::card);
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(28, 24, 28, 24);
  pageColumn_ = makePageColumn(page, content);
  // An aligned item gets no more than its hinted width. A viewport 700 wide leaves 700 - 2 * 28 =
  // 644, of which the column takes 560; one 500 wide leaves 444, and the column narrows to that.
  row->addWidget(pageColumn_, 0, Qt::AlignLeft | Qt::AlignTop);
  replaced->setWidget(content);
  if (page_) {
    // The layout hands back the old page's item, which is ours to delete.
    delete row_->replaceWidget(page_, replaced);
    page_->hide();
    // A key or a click inside the old page may be what replaced it.
    page_->deleteLater();
  } else {
    // Later pages take over this item's place in the row and its stretch of 1, which gives the
    // page all the width beside the fixed sidebar.
    row_->addWidget(replaced, 1);
  }
  page_ = replaced;
  shownPage_ = std::move(page);
}

QWidget* HelpView::makePageColumn(const ShownPage& page, QWidget* parent) const {
  auto* column = new HelpPageColumn(parent);
  column->setMaximumWidth(pageColumnWidth);
  // The page's blocks that take their parent's font, the numbered steps, run in the body size.
  column->setFont(textFont(TextStyle::body));
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Wrapped text grows taller as the column narrows, so the height has to be worked out from the
  // width.
  policy.setHeightForWidth(true);
  column->setSizePolicy(policy);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  if (!page.topic) {
    layout->setSpacing(8);
    layout->addWidget(makeHelpText(column, shown(L10n::Shell::helpNoTopic(page.unmatched)), TextStyle::title3,
                                    QFont::DemiBold, Palette::Token::textPrimary));
    layout->addWidget(makeHelpText(column, shown(L10n::Shell::helpNoTopicHint()), TextStyle::body, QFont::Normal,
                                    Palette::Token::textSecondary));
    layout->addStretch(1);
    return column;
  }
  layout->setSpacing(12);
  QLabel* title = makeHelpText(column, shown(HelpContent::title(*page.topic)), TextStyle::title2, QFont::DemiBold,
                                Palette::Token::textPrimary);
  title->setContentsMargins(0, 0, 0, 2);
  layout->addWidget(title);
  for (const HelpBlock& block : page.blocks) {
    QWidget* view = makeHelpBlockView(block, column);
    const bool fitsItsText = block.kind == HelpBlock::Kind::label;
    // The label's band stays at the left in its own width; an empty alignment lets the other
    // blocks fill the column.
    layout->addWidget(view, 0, fitsItsText ? Qt::AlignLeft : Qt::Alignment());
  }
  layout->addStretch(1);
  return column;
}

}  // namespace quorvel
