/*
 * Builds a header, an exchangeable content area and a status line once, then keeps them in step
 * with the model through observers. A click calls a model operation, and a changed model value
 * calls update methods that read the model afresh, so they pass nothing to one another. content()
 * reduces the model's state to one small value, and updateContent() builds a new view only when
 * that value differs from the one last shown. The constructor must create the widgets and menu
 * commands before its first full refresh, which uses them without checking.
 */
#include "ProductUI/Widgets/Library/LibraryWindowView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ProductUI/Models/Library/LibraryItemNote.h"
#include "ProductUI/Models/Library/LibraryWindowTexts.h"
#include "ProductUI/Models/Texts/TextLocale.h"
#include "ProductUI/Widgets/Library/LibraryEmptyView.h"
#include "ProductUI/Widgets/Library/LibraryGridView.h"
#include "ProductUI/Widgets/Library/LibraryQuickLookWindow.h"
#include "ProductUI/Widgets/Library/LibrarySearchEmptyView.h"
#include "ProductUI/Widgets/Library/LibrarySearchFieldView.h"
#include "ProductUI/Widgets/Library/LibrarySearchResultsView.h"
#include "ProductUI/Widgets/Library/LibraryWindowOpener.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/SegmentedPicker.h"
#include "ProductUI/Widgets/Look/SymbolIcon.h"
#include "ProductUI/Widgets/Look/TextStyle.h"
#include "ProductUI/Widgets/Look/Hairline.h"
#include "ProductUI/Widgets/Panels/PanelFocus.h"

namespace quorvel {

namespace {

constexpr int windowActionIconSide = 18;
// The minimum also enters the sum in fitActions(), so raising it makes the action buttons give way
// at a wider window.
constexpr int searchFieldMinimumWidth = 124;
constexpr int searchFieldMaximumWidth = 240;

QString windowText(const LocalizedText& text) { return QString::fromStdString(text.resolved()); }

// There is no default case, so a compiler can warn when a new action has no symbol; the return
// after the switch covers a value outside the list.
QString actionSymbol(LibraryAction action) {
  switch (action) {
    case LibraryAction::open:
      return QStringLiteral("arrow.up.left.and.arrow.down.right");
    case LibraryAction::quickLook:
      return QStringLiteral("eye");
    case LibraryAction::annotate:
      return QStringLiteral("pencil.tip.crop.circle");
    case LibraryAction::exportItem:
      return QStringLiteral("arrow.up.doc");
    case LibraryAction::copy:
      return QStringLiteral("doc.on.doc");
    case LibraryAction::showInFinder:
      return QStringLiteral("folder");
    case LibraryAction::moveToTrash:
      return QStringLiteral("trash");
  }
  return QStringLiteral("ellipsis.circle");
}

// The colour is looked up at the call. The actions menu makes its icons again at each opening, so
// they take the colour valid then.
QIcon actionIcon(const QString& symbol) {
  return symbolIcon(symbol, windowActionIconSide, Palette::color(Palette::Token::textPrimary));
}

}  // namespace

LibraryWindowView::LibraryWindowView(Executor& mainExecutor, std::shared_ptr<LibraryWindowModel> model,
                                     std::shared_ptr<LibraryThumbnailCache> thumbnails, DetailBuilder detail,
                                     QWidget* parent)
    : QMainWindow(parent),
      main_(mainExecutor),
      model_(std::move(model)),
      thumbnails_(std::move(thumbnails)),
      detail_(std::move(detail)) {
  setObjectName(QString::fromLatin1(sceneIdentifier));
  // The same name for the desktop, which tells it from the application's notices by it.
  setWindowRole(QString::fromLatin1(sceneIdentifier));
  setWindowTitle(windowText(L10n::Library::showLibrary()));
  auto* body = new QWidget(this);
  body->setAutoFillBackground(true);
  Palette::setTokenColor(*body, QPalette::Window, Palette::Token::window);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The column was made on the body, and buildHeader() takes the header's parent from it.
  buildHeader(*column);
  column->addWidget(makeHairline(body));
  // The holder stays for the window's whole life while the views inside it come and go, so it can
  // keep the keyboard between two of them.
  contentHolder_ = new QWidget(body);
  auto* holderLayout = new QVBoxLayout(contentHolder_);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  column->addWidget(contentHolder_, 1);
  column->addWidget(makeHairline(body));

  auto* status = new QWidget(body);
  auto* statusRow = new QHBoxLayout(status);
  statusRow->setContentsMargins(16, 7, 16, 7);
  statusRow->setSpacing(16);
  status->setMinimumHeight(32);
  count_ = new QLabel(status);
  remark_ = new QLabel(status);
  for (QLabel* label : {count_, remark_}) {
    // Plain text keeps characters such as angle brackets in a text from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(textFont(TextStyle::callout));
  }
  remark_->setWordWrap(true);
  remark_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Palette::setTokenColor(*count_, QPalette::WindowText, Palette::Token::textSecondary);
  statusRow->addWidget(count_);
  statusRow->addStretch(1);
  statusRow->addWidget(remark_, 1);
  column->addWidget(status);
  // The header's buttons give way to the actions menu instead of holding the window wide.
  body->setMinimumSize(480, 320);
  setCentralWidget(body);

  // Both functions ask again at each call, so the commands work from the model's present state and
  // not from a copy made here.
  commands_ = new LibraryCommands(*menuBar(),
                                  {[this] { return findAction(); },
                                   [this]() -> std::optional<LibraryMenuActions> { return model_->menuActions(); }});
  // The captured action lives in a process-wide place and can outlast this window; the guarded
  // pointer turns null with the window, and the action then does nothing.
  LibraryWindowOpener::capture([window = QPointer<LibraryWindowView>(this)] {
    if (window) bringForward(*window);
  });

  const auto refreshAll = [this] {
    updateContent();
    updateHeader();
    updateStatus();
  };
  tokens_.push_back(model_->phase().observe(refreshAll));
  tokens_.push_back(model_->sections().observe(refreshAll));
  tokens_.push_back(model_->filter().observe(refreshAll));
  // The shortcut is part of the content only for the empty library. With any other content the
  // comparison in updateContent() finds no difference and the view stays.
  tokens_.push_back(model_->captureShortcut().observe([this] { updateContent(); }));
  tokens_.push_back(model_->opened().observe(refreshAll));
  // Where the item was opened from does not enter content(), so it is enough to hand the detail
  // its new values.
  tokens_.push_back(model_->openedFrom().observe([this] { updateDetail(); }));
  tokens_.push_back(model_->opening().observe(refreshAll));
  // The selection decides which actions are enabled and which note the status line shows, but
  // never which view is shown.
  tokens_.push_back(model_->selectedIDs().observe([this] {
    updateHeader();
    updateStatus();
  }));
  // The label gets its new text first, so that assistive technology reading it on the alert finds
  // the present notice.
  tokens_.push_back(model_->notice().observe([this] {
    updateStatus();
    noticeChanged();
  }));
  tokens_.push_back(model_->trashRequest().observe([this] { updateTrashDialog(); }));
  // The route holds the place of the keys and their turn as values, so a change of either one has
  // to be told to whichever view is following it.
  const auto routeChanged = [this] {
    if (gridFocus_) gridFocus_->routeChanged();
    if (detailView_) detailView_->keysRouteChanged();
  };
  tokens_.push_back(model_->keys().observe(routeChanged));
  tokens_.push_back(model_->keysTurn().observe(routeChanged));
  // The search field exists only when the model has a search, so every observer that touches it is
  // registered inside this branch.
  if (const std::shared_ptr<LibrarySearchModel>& search = model_->search()) {
    tokens_.push_back(search->phase().observe(refreshAll));
    // One empty answer after another leaves the phase as it was: only the answered question tells
    // which words the "nothing found" text quotes.
    tokens_.push_back(search->answered().observe([this] { updateContent(); }));
    tokens_.push_back(search->groups().observe([this] { updateStatus(); }));
    // The query can also change without typing, for instance when a search is cancelled, and the
    // field then has to show the model's words.
    tokens_.push_back(search->query().observe([this] {
      searchField_->show(QString::fromStdString(model_->search()->query().get()),
                         windowText(L10n::Library::searchField()), windowText(L10n::Library::searchFieldLabel()));
    }));
    tokens_.push_back(model_->searchFocusCount().observe(
        [this] { searchField_->requestFocus(model_->searchFocusCount().get(), model_->searchFocusSelects().get()); }));
  }
  quickLook_ = new LibraryQuickLookWindow(main_, model_, thumbnails_, this);
  // A notice that is already there when the window is made counts as known, so only a later,
  // different one is announced.
  lastNotice_ = model_->notice().get();
  // Sets the first state by hand, now that the header, the labels and the commands all exist.
  refreshAll();
  resize(1080, 760);
}

LibraryWindowView::~LibraryWindowView() = default;

// Fills the header from left to right. The filter picker must stay the first item of the row,
// because fitActions() measures the item at index 0 as the picker.
void LibraryWindowView::buildHeader(QVBoxLayout& column) {
  header_ = new QWidget(column.parentWidget());
  auto* row = new QHBoxLayout(header_);
  row->setContentsMargins(16, 10, 16, 10);
  row->setSpacing(6);

  auto* filterPicker = new SegmentedPicker(windowText(L10n::Library::filterLabel()), header_);
  filters_ = &filterPicker->segments();
  // The number of the enumerator serves as the segment's identifier: the click handler casts it
  // back to a filter, and updateHeader() finds the segment by it.
  for (const LibraryFilter filter :
       {LibraryFilter::all, LibraryFilter::screenshots, LibraryFilter::recordings, LibraryFilter::gifs}) {
    filterPicker->addSegment(windowText(L10n::Library::filter(filter)), static_cast<int>(filter))
        ->setChecked(filter == model_->filter().get());
  }
  // Only a click sends this signal, not setChecked(), so updateHeader() can check a segment
  // without setting the filter a second time.
  connect(filters_, &QButtonGroup::idClicked, this,
          [this](int id) { model_->setFilter(static_cast<LibraryFilter>(id)); });
  row->addWidget(filterPicker);
  row->addSpacing(12);
  row->addStretch(1);

  // The buttons are made once from the actions valid now; later only their enabled state and
  // visibility change.
  for (const LibraryAction action : shownActions()) {
    auto* button = new QToolButton(header_);
    setSymbolIcon(*button, actionSymbol(action), windowActionIconSide, Palette::Token::textPrimary);
    button->setIconSize(QSize(windowActionIconSide, windowActionIconSide));
    button->setAccessibleName(windowText(L10n::Library::action(action)));
    button->setToolTip(windowText(L10n::Library::actionHelp(action)).toHtmlEscaped());
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, [this, action] { model_->perform(action); });
    if (action == LibraryAction::moveToTrash) row->addSpacing(8);
    row->addWidget(button);
    actionButtons_.emplace_back(action, button);
  }

  // The actions menu and the search field come together. Without a search both pointers stay null,
  // and fitActions() leaves the buttons as they are.
  if (model_->search()) {
    actionsMenu_ = new QToolButton(header_);
    setSymbolIcon(*actionsMenu_, QStringLiteral("ellipsis.circle"), windowActionIconSide, Palette::Token::textPrimary);
    actionsMenu_->setAccessibleName(windowText(L10n::Library::actionsMenu()));
    actionsMenu_->setToolTip(windowText(L10n::Library::actionsMenu()));
    actionsMenu_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(actionsMenu_);
    // The entries are made anew just before the menu opens, so their enabled state is read at that
    // moment and needs no observer. Clearing first keeps the entries of the last opening from
    // piling up.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
      menu->clear();
      for (const LibraryAction action : shownActions()) {
        if (action == LibraryAction::moveToTrash) menu->addSeparator();
        QAction* item = menu->addAction(actionIcon(actionSymbol(action)), windowText(L10n::Library::action(action)));
        item->setEnabled(model_->isEnabled(action));
        connect(item, &QAction::triggered, this, [this, action] { model_->perform(action); });
      }
    });
    actionsMenu_->setMenu(menu);
    // The buttons are shown at first; fitActions() swaps the two when the width is known.
    actionsMenu_->hide();
    row->addWidget(actionsMenu_);

    LibrarySearchFieldView::Actions actions;
    // Focus moves are reported to the model, which holds the place of the keys; the window does
    // not record it.
    actions.onFocus = [this] { model_->keysTaken(LibraryKeys::searchField); };
    actions.onBlur = [this] { model_->keysLeftSearchField(); };
    actions.onChange = [this](const QString& text) { model_->setSearchQuery(text.toStdString()); };
    actions.onMove = [this](int step) { model_->moveSearchSelection(step); };
    actions.onSubmit = [this] { model_->openSelectedHit(); };
    actions.onCancel = [this] { model_->cancelSearch(); };
    searchField_ = new LibrarySearchFieldView(LibrarySearchFieldView::Style::window, model_->searchFocusCount().get(),
                                              std::move(actions), header_);
    searchField_->setMinimumWidth(searchFieldMinimumWidth);
    searchField_->setMaximumWidth(searchFieldMaximumWidth);
    searchField_->show(QString::fromStdString(model_->search()->query().get()),
                       windowText(L10n::Library::searchField()), windowText(L10n::Library::searchFieldLabel()));
    row->addSpacing(8);
    row->addWidget(searchField_, 1);
  }
  column.addWidget(header_);
}

// Takes the model's list in its order and drops the open action when no detail builder was given.
// Both the buttons and the menu are filled from here, so they offer the same actions.
std::vector<LibraryAction> LibraryWindowView::shownActions() const {
  std::vector<LibraryAction> actions = model_->actions();
  if (!detail_) std::erase(actions, LibraryAction::open);
  return actions;
}

std::optional<LibraryFindAction> LibraryWindowView::findAction() const {
  if (!model_->search()) return std::nullopt;
  // The returned action holds the model weakly: kept by a menu beyond the model's life, it neither
  // prolongs that life nor calls a dead object.
  return LibraryFindAction{[model = std::weak_ptr<LibraryWindowModel>(model_)] {
    if (const auto held = model.lock()) held->focusSearch();
  }};
}

// A snapshot of who has the keys at the moment of the call, with a way to report a new place. The
// views receive a function that calls this again, so they can fetch a fresh one after
// routeChanged.
std::optional<LibraryKeysRoute> LibraryWindowView::keysRoute() const {
  return LibraryKeysRoute{model_->keys().get(), model_->keysTurn().get(),
                          [model = std::weak_ptr<LibraryWindowModel>(model_)](LibraryKeys place) {
                            if (const auto held = model.lock()) held->keysTaken(place);
                          }};
}

// The order of the tests is the order of precedence: an opened item covers a search, a search that
// is not idle covers the library, and the library's phase comes before the question whether it is
// empty. With an item open while a search has found nothing, the result is the detail.
LibraryWindowView::Content LibraryWindowView::content() const {
  using Kind = Content::Kind;
  if (detail_ && model_->opened().get()) return {Kind::detail};
  if (const std::shared_ptr<LibrarySearchModel>& search = model_->search();
      search && search->phase().get() != LibrarySearchModel::Phase::idle) {
    switch (search->phase().get()) {
      case LibrarySearchModel::Phase::found:
        return {Kind::searchFound};
      case LibrarySearchModel::Phase::nothingFound: {
        // The words come from the answered question and not from the field. If the answer was for
        // "cat" and the field already reads "cats", the text still quotes "cat"; the field's words
        // serve only while no answer is recorded.
        const auto& answered = search->answered().get();
        return {Kind::searchNothing, answered ? answered->words : search->query().get(), model_->filter().get()};
      }
      // Idle was ruled out above, so every phase other than the two found cases ends here.
      default:
        return {Kind::searchUnavailable};
    }
  }
  switch (model_->phase().get()) {
    case LibraryWindowModel::Phase::loading:
      return {Kind::loading};
    case LibraryWindowModel::Phase::unavailable:
      return {Kind::unavailable};
    case LibraryWindowModel::Phase::ready:
      break;
  }
  const std::optional<LibraryWindowModel::EmptyState> empty = model_->emptyState();
  // The grid carries no filter in its value. Going from all items to screenshots, with items in
  // both, gives an equal value and keeps the same grid.
  if (!empty) return {Kind::grid};
  if (empty->kind == LibraryWindowModel::EmptyState::Kind::noItems) {
    return {.kind = Kind::noItems, .shortcut = model_->captureShortcut().get()};
  }
  // Here the filter is part of the value, so moving from an empty filter to another empty one
  // builds a new view with the right text.
  return {Kind::nothingForFilter, {}, empty->filter};
}

// Compares the wanted content with the shown one. When they are equal the existing view stays,
// with whatever state it holds, and only the opened detail gets fresh values; otherwise the old
// view leaves and one new view is made.
void LibraryWindowView::updateContent() {
  const Content wanted = content();
  if (shown_ == wanted) {
    updateDetail();
    return;
  }
  // Has to be read before shown_ is overwritten, since the grid case below depends on what was
  // there before.
  const bool fromNothingForFilter = shown_ && shown_->kind == Content::Kind::nothingForFilter;
  shown_ = wanted;
  // The keyboard's place stays with the content, not with the leaving view: hidden with it, Qt would
  // pass it on along the chain to the first filter segment, whose ring beside the chosen segment
  // reads as a second choice (and the window would hand it there again when activated).
  if (content_ && content_->isAncestorOf(QApplication::focusWidget())) contentHolder_->setFocus(Qt::OtherFocusReason);
  // Later, since the leaving view may be the one whose event brought the change.
  if (content_) {
    // Hidden at once, because deleteLater() keeps the widget alive until control is back in the
    // event loop, and both views would otherwise show together.
    content_->hide();
    content_->deleteLater();
  }
  // The guarded pointer turns null only when the view is really deleted. Clearing it by hand keeps
  // updateDetail() and the key observers from reaching the leaving detail.
  detailView_.clear();
  using Kind = Content::Kind;
  // The views' callbacks hold the model weakly, so a view does not keep it alive.
  const std::weak_ptr<LibraryWindowModel> weakModel = model_;
  const auto showAll = [weakModel] {
    if (const auto held = weakModel.lock()) held->setFilter(LibraryFilter::all);
  };
  QWidget* made = nullptr;
  switch (wanted.kind) {
    case Kind::detail:
      // The builder can be called without a test, since content() gives this kind only when there
      // is one.
      detailView_ = detail_([this] { return keysRoute(); }, contentHolder_);
      made = detailView_;
      break;
    case Kind::searchFound:
      made = new LibrarySearchResultsView(
          main_, model_->search(), thumbnails_, model_->calendar(), 16,
          [weakModel](const LibrarySearchRow& row) {
            if (const auto held = weakModel.lock()) held->open(row);
          },
          contentHolder_);
      break;
    case Kind::searchNothing:
      made = new LibrarySearchEmptyView(
          {LibrarySearchEmptyView::Kind::Case::nothingFound, wanted.words, wanted.filter}, true, showAll, [] {},
          contentHolder_);
      break;
    case Kind::searchUnavailable:
      made = new LibrarySearchEmptyView(
          {LibrarySearchEmptyView::Kind::Case::unavailable}, true, [] {},
          [search = std::weak_ptr<LibrarySearchModel>(model_->search())] {
            if (const auto held = search.lock()) held->retry();
          },
          contentHolder_);
      break;
    case Kind::loading:
      made = new LibraryEmptyView(
          LibraryEmptyView::Kind::loading(), [] {}, [] {}, contentHolder_);
      break;
    case Kind::unavailable:
      made = new LibraryEmptyView(
          LibraryEmptyView::Kind::unavailable(), [] {},
          [this, weakModel] {
            // Loading runs as a task on the main executor; its outcome comes back through the
            // observed phase, which replaces this view.
            if (const auto held = weakModel.lock()) spawn(main_, held->load());
          },
          contentHolder_);
      break;
    case Kind::grid: {
      auto* grid = new LibraryGridView(main_, model_, thumbnails_, static_cast<bool>(detail_), contentHolder_);
      // Back from a filter that showed nothing, the grid leaves the keyboard with a person who is walking
      // the filter's segments with the arrow keys. Any other time it takes it, the window's first showing
      // included, where Qt has put the keyboard on the chosen segment before the items came.
      const bool inFilter =
          fromNothingForFilter &&
          filters_->buttons().contains(qobject_cast<QAbstractButton*>(QApplication::focusWidget()));
      gridFocus_ = new LibraryKeysFocus(
          *grid, LibraryKeys::grid, [this] { return keysRoute(); }, !inFilter);
      made = grid;
      break;
    }
    case Kind::noItems:
      made = new LibraryEmptyView(
          LibraryEmptyView::Kind::noItems(wanted.shortcut), [] {}, [] {}, contentHolder_);
      break;
    case Kind::nothingForFilter:
      made = new LibraryEmptyView(
          LibraryEmptyView::Kind::nothingForFilter(wanted.filter), showAll, [] {}, contentHolder_);
      break;
  }
  content_ = made;
  if (made) contentHolder_->layout()->addWidget(made);
  // A detail made just now has no item yet; this hands it the opened one.
  updateDetail();
}

// Does nothing unless both a detail view and an opened item exist. The observers call it at
// moments when only one of them may be there, and the item is dereferenced below.
void LibraryWindowView::updateDetail() {
  if (!detailView_ || !model_->opened().get()) return;
  detailView_->open({*model_->opened().get(), model_->openedFrom().get(), model_->opening().get()});
}

void LibraryWindowView::updateHeader() {
  // Follows a filter set elsewhere, such as by the action of an empty view that goes back to all
  // items. A filter without a segment leaves the picker as it is.
  if (QAbstractButton* segment = filters_->button(static_cast<int>(model_->filter().get()))) segment->setChecked(true);
  for (const auto& [action, button] : actionButtons_) button->setEnabled(model_->isEnabled(action));
  commands_->refresh();
}

QString LibraryWindowView::countText() const {
  // Without a detail builder an opened item does not replace the content, so the count must not
  // treat it as shown.
  const bool detailShown = detail_ && model_->opened().get();
  const std::optional<LibraryWindowCount> count = model_->count(detailShown);
  return count ? windowText(L10n::Library::count(*count)) : QString();
}

// A notice comes first and hides the note of a selected item; the note returns when the notice is
// cleared. With neither, the text is empty.
QString LibraryWindowView::remarkText() const {
  const std::string locale = TextLocale::current();
  if (const std::optional<LibraryWindowNotice>& notice = model_->notice().get()) {
    return QString::fromStdString(L10n::Library::noticeText(*notice, locale));
  }
  if (const std::optional<LibraryItem> single = model_->singleSelection()) {
    if (const std::optional<LibraryItemNote> itemNote = note(*single)) {
      return windowText(L10n::Library::noteSentence(*itemNote, single->kind));
    }
  }
  return QString();
}

void LibraryWindowView::updateStatus() {
  count_->setText(countText());
  remark_->setText(remarkText());
  // Any notice except the copied one is coloured as an error. Item notes and an empty remark keep
  // the secondary colour.
  const std::optional<LibraryWindowNotice>& notice = model_->notice().get();
  Palette::setTokenColor(*remark_, QPalette::WindowText,
                         notice && notice->kind != LibraryWindowNotice::Kind::copied ? Palette::Token::error
                                                                                     : Palette::Token::textSecondary);
}

void LibraryWindowView::noticeChanged() {
  const std::optional<LibraryWindowNotice> notice = model_->notice().get();
  // Only a notice that differs from the last one is announced. Clearing it also resets the memory:
  // the run A, A, none, A raises two alerts, one for the first A and one for the last.
  const bool announce = notice && notice != lastNotice_;
  lastNotice_ = notice;
  if (!announce) return;
  ++announcements_;
  QAccessibleEvent alert(remark_, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

// The model's request drives the dialog in both directions: a filled one opens it, an emptied one
// closes it.
void LibraryWindowView::updateTrashDialog() {
  const std::vector<LibraryItem>& requested = model_->trashRequest().get();
  if (requested.empty()) {
    if (trashDialog_) trashDialog_->close();
    return;
  }
  if (trashDialog_) return;
  auto* dialog = new QMessageBox(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setTextFormat(Qt::PlainText);
  dialog->setIcon(QMessageBox::Warning);
  dialog->setText(windowText(L10n::Library::trashTitle(requested)));
  dialog->setInformativeText(windowText(L10n::Library::trashMessage(static_cast<std::int64_t>(requested.size()))));
  QPushButton* trash = dialog->addButton(windowText(L10n::Library::moveToTrash()), QMessageBox::DestructiveRole);
  QPushButton* cancel = dialog->addButton(windowText(L10n::Library::trashCancel()), QMessageBox::RejectRole);
  // Cancel is both the default and the escape button, so neither Return nor Escape moves anything
  // to the trash by itself.
  dialog->setDefaultButton(cancel);
  dialog->setEscapeButton(cancel);
  // The dialog closes before its buttons' other listeners hear of the click, so the items are taken
  // here, from the button that closed it, before the request is emptied.
  connect(dialog, &QMessageBox::finished, this, [this, dialog, trash] {
    // Cleared before the request is emptied, because emptying it calls updateTrashDialog() again,
    // which would otherwise try to close this dialog a second time.
    trashDialog_ = nullptr;
    // A copy, since the next line empties the list it comes from.
    std::vector<LibraryItem> items = model_->trashRequest().get();
    model_->trashRequest().set(std::vector<LibraryItem>{});
    if (dialog->clickedButton() == trash) spawn(main_, model_->trashItems(std::move(items)));
  });
  trashDialog_ = dialog;
  // Returns at once instead of waiting for an answer; the choice arrives in the handler above.
  dialog->open();
}

void LibraryWindowView::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  fitActions();
}

// Shows either all the action buttons or the menu, never a part of them. With a picker 300 wide
// and seven buttons of 28, the buttons need 7 * 34 = 238. A window 700 wide leaves 700 - 32 - 300
// - 12 - 8 - 124 = 224, so the menu appears; from 714 on the room is 238 and the buttons return.
void LibraryWindowView::fitActions() {
  if (!actionsMenu_) return;
  // The field narrows to its minimum before the buttons give way to the menu.
  int buttons = 0;
  // The size hint does not depend on visibility, so hidden buttons are measured like shown ones
  // and can come back. The 6 is the row's spacing.
  for (const auto& [action, button] : actionButtons_) buttons += button->sizeHint().width() + 6;
  const int fixed = filters_->buttons().isEmpty() ? 0 : header_->layout()->itemAt(0)->widget()->sizeHint().width();
  // Takes off the two side margins of 16, the picker, the gap of 12 after it, the gap of 8 before
  // the field and the field's minimum.
  const int room = width() - 32 - fixed - 12 - 8 - searchFieldMinimumWidth;
  const bool fits = buttons <= room;
  for (const auto& [action, button] : actionButtons_) button->setVisible(fits);
  actionsMenu_->setVisible(!fits);
}

}  // namespace quorvel
