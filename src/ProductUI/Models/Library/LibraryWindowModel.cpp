/*
 * Builds the library window's model, keeps it following the library, and answers what the window
 * shows. Following opens the change stream, loads the items, then applies each change in turn.
 * Loads and changes pass through a lane that one piece of work holds at a time, and end in
 * replaceAll() or merge(), which refresh the derived fields. A load shows a first page before
 * reading the rest. Filter, day and keyboard changes act at once, outside the lane, as none of
 * them suspends.
 */
#include "ProductUI/Models/Library/LibraryWindowModel.h"

#include <algorithm>
#include <limits>

#include "ProductUI/Models/Library/LibraryListOrder.h"
#include "QuorvelCore/Concurrency/Cancellation.h"

namespace quorvel {
namespace {

// The newest items shown before the rest of a large library is read.
constexpr std::int64_t firstPage = 300;
// A larger change is cheaper to take in as one reload than item by item.
constexpr std::size_t largestMergedChange = 500;

}  // namespace

// The observer is attached after construction because a weak pointer to the model needs its shared
// owner first. It must be weak: the model owns the search, so a strong capture would keep both
// alive forever.
std::shared_ptr<LibraryWindowModel> LibraryWindowModel::make(
    Executor& mainExecutor, Services services, std::shared_ptr<LibrarySearchModel> search,
    std::function<std::optional<std::string>()> captureShortcut, Calendar calendar, Clock now) {
  std::shared_ptr<LibraryWindowModel> model(new LibraryWindowModel(mainExecutor, std::move(services), std::move(search),
                                                                   std::move(captureShortcut), std::move(calendar),
                                                                   std::move(now)));
  if (model->search_) {
    model->search_->selectionObserver = [weak = std::weak_ptr<LibraryWindowModel>(model)] {
      if (const auto self = weak.lock()) self->searchSelectionChanged();
    };
  }
  return model;
}

LibraryWindowModel::LibraryWindowModel(Executor& mainExecutor, Services services,
                                       std::shared_ptr<LibrarySearchModel> search,
                                       std::function<std::optional<std::string>()> captureShortcut, Calendar calendar,
                                       Clock now)
    : main_(mainExecutor),
      search_(std::move(search)),
      calendar_(std::move(calendar)),
      services_(std::move(services)),
      shortcut_(std::move(captureShortcut)),
      now_(std::move(now)) {
  captureShortcutChanged();
}

void LibraryWindowModel::captureShortcutChanged() { captureShortcut_.set(shortcut_ ? shortcut_() : std::nullopt); }

// Does nothing while a handle is held, so repeated calls give one follower; stop() clears the
// handle and allows a new start.
void LibraryWindowModel::start() {
  if (following_) return;
  following_ = spawn(main_, follow(weak_from_this(), services_.browser));
}

// Cancelling only asks: follow() checks for it each time its wait for a change returns.
void LibraryWindowModel::stop() {
  if (following_) following_->cancel();
  following_.reset();
}

// Static and given a weak pointer, so waiting for a change does not keep the model alive. The
// model is held only while it loads or applies a change.
Task<void> LibraryWindowModel::follow(std::weak_ptr<LibraryWindowModel> model,
                                      std::shared_ptr<LibraryBrowsing> browser) {
  // The stream exists before the load begins, so no change falls between the two.
  AsyncStream<LibraryChanges> changes = co_await browser->changes();
  if (const auto self = model.lock()) {
    co_await self->load();
  } else {
    co_return;
  }
  while (true) {
    std::optional<LibraryChanges> change = co_await changes.next();
    if (!change || isCancelled()) co_return;
    const auto self = model.lock();
    if (!self) co_return;
    Task<void> applying = self->apply(std::move(*change));
    co_await std::move(applying);
  }
}

// Takes a free lane at once, otherwise queues the caller. Each entry needs one leaveLane(), or
// everyone behind it waits forever.
Task<void> LibraryWindowModel::enterLane() {
  if (!laneTaken_) {
    laneTaken_ = true;
    co_return;
  }
  // Resumed through the executor, never inline, so a long chain of waiters does not grow the stack.
  auto wait = [this](Continuation<void> next) { laneWaiting_.push_back(std::move(next)); };
  co_await withContinuation<void>(std::move(wait));
}

void LibraryWindowModel::leaveLane() {
  if (laneWaiting_.empty()) {
    laneTaken_ = false;
    return;
  }
  // The lane passes straight to the oldest waiter and stays taken.
  const Continuation<void> next = std::move(laneWaiting_.front());
  laneWaiting_.pop_front();
  next.resume();
}

// The work must not wait for load(), apply() or inLane() itself: it already holds the lane and
// would wait for its own end.
Task<void> LibraryWindowModel::inLane(std::function<Task<void>()> work) {
  const std::shared_ptr<LibraryWindowModel> self = shared_from_this();
  co_await enterLane();
  co_await work();
  leaveLane();
}

Task<void> LibraryWindowModel::load() {
  const std::shared_ptr<LibraryWindowModel> self = shared_from_this();
  co_await enterLane();
  co_await reloadItems();
  leaveLane();
}

// Expects the lane to be held. The first page makes the window ready early, and a second read then
// replaces it with the full list.
Task<void> LibraryWindowModel::reloadItems() {
  Expected<std::vector<LibraryItem>, LibraryIndexError> first = co_await services_.browser->items(firstPage);
  if (!first) {
    // Nothing shown is emptied: only a window that showed nothing yet says so.
    if (phase_.get() == Phase::loading) phase_.set(Phase::unavailable);
    co_return;
  }
  // Measured before the items are moved out. A page of exactly 300 may be cut off and leads to the
  // second read; 299 items are the whole library.
  const bool mayHoldMore = static_cast<std::int64_t>(first->size()) >= firstPage;
  replaceAll(std::move(*first));
  phase_.set(Phase::ready);
  if (!mayHoldMore) co_return;
  Expected<std::vector<LibraryItem>, LibraryIndexError> rest =
      co_await services_.browser->items(std::numeric_limits<std::int64_t>::max());
  // If the second read fails, the first page stays and the window remains ready.
  if (rest) replaceAll(std::move(*rest));
}

// Added, moved and updated items are treated alike: each is fetched anew and merged, so the
// browser's present answer counts, not the kind of change.
Task<void> LibraryWindowModel::apply(LibraryChanges changes) {
  const std::shared_ptr<LibraryWindowModel> self = shared_from_this();
  co_await enterLane();
  std::vector<Uuid> ids = std::move(changes.added);
  ids.insert(ids.end(), changes.moved.begin(), changes.moved.end());
  ids.insert(ids.end(), changes.updated.begin(), changes.updated.end());
  // 400 changed and 100 removed items are still merged; one more makes 501 and reloads the list,
  // sparing a request for each item.
  if (ids.size() + changes.removed.size() > largestMergedChange) {
    co_await reloadItems();
  } else {
    Task<Fetched> fetching = fetchChanged(std::move(ids));
    Fetched fetched = co_await std::move(fetching);
    fetched.gone.insert(changes.removed.begin(), changes.removed.end());
    merge(std::move(fetched.found), fetched.gone);
  }
  leaveLane();
}

// An unchanged filter returns early and keeps the notice. No position is passed to refresh(), so a
// focus the new filter hides is dropped instead of moving to a neighbour.
void LibraryWindowModel::setFilter(LibraryFilter filter) {
  if (!filter_.set(filter)) return;
  notice_.set(std::nullopt);
  refresh(std::nullopt);
  if (search_) search_->setFilter(filter);
}

void LibraryWindowModel::dayChanged() { sections_.reassign(daySections(visible_, calendar_, now_())); }

void LibraryWindowModel::preset(std::vector<LibraryItem> items, Phase phase) {
  std::sort(items.begin(), items.end(), LibraryListOrder::comesBefore);
  replaceAll(std::move(items));
  phase_.set(phase);
}

// The turn goes up even when the place stays the same, so observers notice a repeated request.
// Whether to select the text is set before the focus count, so an observer of the count reads the
// matching value.
void LibraryWindowModel::giveKeys(LibraryKeys place, bool selectingAll) {
  keys_.set(place);
  keysTurn_.set(keysTurn_.get() + 1);
  if (place != LibraryKeys::searchField) return;
  searchFocusSelects_.set(selectingAll);
  searchFocusCount_.set(searchFocusCount_.get() + 1);
}

void LibraryWindowModel::returnKeys() {
  const LibraryKeys place = search_ && search_->isActive() ? LibraryKeys::searchField : LibraryKeys::grid;
  // Skipped when the keyboard is already there, so the turn does not go up for nothing.
  if (keys_.get() != place) giveKeys(place, false);
}

// Nothing is reported while loading or unavailable. An empty library is told apart from a filter
// that hides everything by the total count.
std::optional<LibraryWindowModel::EmptyState> LibraryWindowModel::emptyState() const {
  if (phase_.get() != Phase::ready || itemCount_.get() != 0) return std::nullopt;
  if (totalCount_.get() == 0) return EmptyState{EmptyState::Kind::noItems, filter_.get()};
  return EmptyState{EmptyState::Kind::nothingForFilter, filter_.get()};
}

// An active search takes precedence unless the detail is shown, and gives no number until it has
// found results. Otherwise 2 selected of 40 gives "selected" with both numbers, and no selection
// gives the 40 items.
std::optional<LibraryWindowModel::Count> LibraryWindowModel::count(bool detailShown) const {
  if (!detailShown && search_ && search_->isActive()) {
    if (search_->phase().get() != LibrarySearchModel::Phase::found) return std::nullopt;
    return Count::found(search_->itemCount(), search_->isLimited().get());
  }
  if (itemCount_.get() < 1) return std::nullopt;
  const auto selected = static_cast<std::int64_t>(selectedIDs_.get().size());
  if (selected >= 1) return Count::selected(selected, itemCount_.get());
  return Count::items(itemCount_.get());
}

std::vector<LibraryItem> LibraryWindowModel::selectedItems() const {
  std::vector<LibraryItem> items;
  for (const Uuid& id : selectedIDs_.get()) {
    if (const auto found = byID_.find(id); found != byID_.end()) items.push_back(*found->second);
  }
  // The selection is an unordered set, so the items are sorted to give callers the list's order.
  std::sort(items.begin(), items.end(), LibraryListOrder::comesBefore);
  return items;
}

std::optional<LibraryItem> LibraryWindowModel::singleSelection() const {
  if (selectedIDs_.get().size() != 1) return std::nullopt;
  const auto found = byID_.find(*selectedIDs_.get().begin());
  return found == byID_.end() ? std::nullopt : std::optional<LibraryItem>(*found->second);
}

}  // namespace quorvel
