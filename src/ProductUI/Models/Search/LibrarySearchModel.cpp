/*
 * Keeps the shown results in step with the query, the filter and the library while running one
 * search at a time. A changed question is parked in waiting_; askWaiting moves it into a spawned
 * ask once running_ is free, and ask, when the searcher has answered, frees running_, publishes
 * the result and calls askWaiting again. An answer is compared with question() at that moment, so
 * what was typed during the search decides whether it is shown. While the query has words, follow
 * feeds library changes into the same path.
 */
#include "ProductUI/Models/Search/LibrarySearchModel.h"

#include <algorithm>
#include <utility>

#include "ProductUI/Models/Search/LibrarySearchResults.h"
#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {

std::shared_ptr<LibrarySearchModel> LibrarySearchModel::make(Executor& mainExecutor,
                                                             std::shared_ptr<LibrarySearching> searcher,
                                                             ChangeSource changes, std::int64_t limit) {
  return std::shared_ptr<LibrarySearchModel>(
      new LibrarySearchModel(mainExecutor, std::move(searcher), std::move(changes), limit));
}

// With a limit of 0 an empty answer would count as limited in apply, since 0 hits would reach it.
LibrarySearchModel::LibrarySearchModel(Executor& mainExecutor, std::shared_ptr<LibrarySearching> searcher,
                                       ChangeSource changes, std::int64_t limit)
    : main_(mainExecutor),
      searcher_(std::move(searcher)),
      changes_(std::move(changes)),
      limit_(std::max<std::int64_t>(limit, 1)) {}

void LibrarySearchModel::setQuery(std::string query) {
  if (query_.set(std::move(query))) questionChanged();
}

void LibrarySearchModel::setFilter(LibraryFilter filter) {
  if (filter_.set(filter)) questionChanged();
}

std::optional<LibrarySearchModel::Question> LibrarySearchModel::question() const {
  const std::string_view words = UnicodeText::trimmed(query_.get(), UnicodeText::isWhiteSpace);
  if (words.empty()) return std::nullopt;
  return Question{std::string(words), filter_.get()};
}

std::vector<LibrarySearchRow> LibrarySearchModel::rows() const {
  std::vector<LibrarySearchRow> rows;
  for (const auto& group : groups_.get()) rows.insert(rows.end(), group.rows.begin(), group.rows.end());
  return rows;
}

std::optional<LibrarySearchRow> LibrarySearchModel::selectedRow() const {
  if (!selectedID_.get()) return std::nullopt;
  for (const auto& group : groups_.get()) {
    for (const auto& row : group.rows) {
      if (row.id == *selectedID_.get()) return row;
    }
  }
  return std::nullopt;
}

void LibrarySearchModel::select(const std::string& rowID) {
  if (selectedID_.get() == rowID) return;
  const std::vector<LibrarySearchRow> all = rows();
  if (std::none_of(all.begin(), all.end(), [&](const LibrarySearchRow& row) { return row.id == rowID; })) return;
  setSelectedID(rowID);
}

std::optional<std::string> LibrarySearchModel::moveSelection(std::int64_t step) {
  const std::vector<LibrarySearchRow> all = rows();
  if (all.empty()) return std::nullopt;
  const auto selected =
      std::find_if(all.begin(), all.end(), [&](const LibrarySearchRow& row) { return row.id == selectedID_.get(); });
  if (selected == all.end()) {
    setSelectedID(all.front().id);
    return all.front().id;
  }
  // With five rows and index 3, a step of 4 exceeds the 1 row left and gives last, which is 4; a
  // step of -3 gives 0, and -2 gives 1. The sum is formed only when it must lie between the ends.
  const auto index = static_cast<std::int64_t>(selected - all.begin());
  const auto last = static_cast<std::int64_t>(all.size()) - 1;
  // Clamped by comparing, so that no step overflows.
  const std::int64_t target = step >= last - index ? last : step <= -index ? 0 : index + step;
  if (target == index) return std::nullopt;
  setSelectedID(all[static_cast<std::size_t>(target)].id);
  return all[static_cast<std::size_t>(target)].id;
}

void LibrarySearchModel::retry() {
  const std::optional<Question> current = question();
  if (!current) return;
  waiting_ = current;
  askWaiting();
}

Task<void> LibrarySearchModel::settle() {
  const std::shared_ptr<LibrarySearchModel> self = shared_from_this();
  while (self->running_) {
    // Copied, because ask resets running_ before it ends. By then ask may also have started the
    // question that waited, hence the loop.
    const TaskHandle<void> running = *self->running_;
    co_await running.value();
  }
}

void LibrarySearchModel::questionChanged() {
  const std::optional<Question> current = question();
  if (!current) {
    // A search in flight goes on, but answer drops its result because question() is now none.
    waiting_.reset();
    groups_.set({});
    answered_.set(std::nullopt);
    isLimited_.set(false);
    setSelectedID(std::nullopt);
    phase_.set(Phase::idle);
    if (following_) following_->cancel();
    following_.reset();
    return;
  }
  // The shown results already answer it: a trailing blank asks nothing.
  if (current == answered_.get() && phase_.get() != Phase::unavailable) {
    // With "fox" shown and "foxes" in flight, going back to "fox" needs no search: the late answer
    // won't match and is dropped. A question whose search failed doesn't end here, so setting it
    // again asks again.
    waiting_.reset();
    return;
  }
  waiting_ = current;
  followChanges();
  askWaiting();
}

void LibrarySearchModel::askWaiting() {
  if (running_ || !waiting_) return;
  Question next = std::move(*waiting_);
  // A moved-from optional still holds a value, so without the reset isSearching would stay true
  // and a hollow question would be asked next.
  waiting_.reset();
  askNow(std::move(next));
}

void LibrarySearchModel::askNow(Question question) {
  ++askedCount_;
  // The task holds the model weakly but shares the searcher, which therefore outlives a model
  // dropped during the search.
  running_ = spawn(main_, ask(weak_from_this(), searcher_, std::move(question), limit_));
}

Task<void> LibrarySearchModel::ask(std::weak_ptr<LibrarySearchModel> model, std::shared_ptr<LibrarySearching> searcher,
                                   Question question, std::int64_t limit) {
  Task<Expected<std::vector<SearchHit>, LibraryIndexError>> searching =
      searcher->search(question.words, question.filter, limit);
  const Expected<std::vector<SearchHit>, LibraryIndexError> result = co_await std::move(searching);
  const std::shared_ptr<LibrarySearchModel> self = model.lock();
  if (!self) co_return;
  // Freed before the answer is published: askWaiting starts nothing while running_ is set, and an
  // observer told by answer may already set a new query.
  self->running_.reset();
  self->answer(result, question);
  self->askWaiting();
}

void LibrarySearchModel::answer(const Expected<std::vector<SearchHit>, LibraryIndexError>& result,
                                const Question& asked) {
  if (asked != question()) return;
  if (result) {
    apply(*result, asked);
    return;
  }
  groups_.set({});
  isLimited_.set(false);
  setSelectedID(std::nullopt);
  answered_.set(asked);
  phase_.set(Phase::unavailable);
  ++shownCount_;
}

void LibrarySearchModel::apply(const std::vector<SearchHit>& hits, const Question& asked) {
  std::vector<LibrarySearchGroup> found = LibrarySearchResults::groups(hits);
  // Read before answered_ is overwritten. The same question asked again, as after a library
  // change, keeps a selected row that is still there; a new question starts at its first row.
  const bool sameQuestion = answered_.get() == asked;
  groups_.set(std::move(found));
  // Counts hits, not groups: with a limit of 50, 50 hits that form 3 groups are limited.
  isLimited_.set(static_cast<std::int64_t>(hits.size()) >= limit_);
  answered_.set(asked);
  const std::vector<LibrarySearchRow> all = rows();
  const bool keepsSelection = sameQuestion && std::any_of(all.begin(), all.end(), [&](const LibrarySearchRow& row) {
                                return row.id == selectedID_.get();
                              });
  if (!keepsSelection) {
    setSelectedID(all.empty() ? std::nullopt : std::optional<std::string>(all.front().id));
  }
  phase_.set(groups_.get().empty() ? Phase::nothingFound : Phase::found);
  ++shownCount_;
}

void LibrarySearchModel::followChanges() {
  // following_ stays set even after its stream has ended, so another stream opens only once the
  // query has been emptied.
  if (following_ || !changes_) return;
  following_ = spawn(main_, follow(weak_from_this(), changes_));
}

Task<void> LibrarySearchModel::follow(std::weak_ptr<LibrarySearchModel> model, ChangeSource changes) {
  Task<AsyncStream<LibraryChanges>> opening = changes();
  AsyncStream<LibraryChanges> stream = co_await std::move(opening);
  while (true) {
    const std::optional<LibraryChanges> change = co_await stream.next();
    if (!change) co_return;
    // Locked only while one change is handled, so waiting on the stream doesn't keep the model
    // alive. A cancelled follower has to stop here, or it could ask beside the one started for the
    // next query.
    const std::shared_ptr<LibrarySearchModel> self = model.lock();
    if (!self || isCancelled()) co_return;
    self->libraryChanged();
  }
}

void LibrarySearchModel::libraryChanged() {
  // Every change asks again, even the question already shown.
  if (std::optional<Question> current = question()) {
    waiting_ = std::move(current);
    askWaiting();
  }
}

void LibrarySearchModel::setSelectedID(std::optional<std::string> id) {
  if (selectedID_.set(std::move(id)) && selectionObserver) selectionObserver();
}

}  // namespace quorvel
