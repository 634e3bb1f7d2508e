#pragma once
// Turns the text typed into a search field and a kind filter into grouped, selectable results over the
// whole library. A question is asked the moment it changes, without delay; at most one is in flight and
// only the newest unasked one waits, so a burst of typing during a slow search costs one more search.
// An answer that no longer matches the current question is dropped; nothing in flight is cancelled.
// Every library change asks the current question again.
//
// Lives on the main executor; made by make(). Its tasks (the ask in flight and the following of
// library changes) hold it weakly and end once it is gone. Each observable field tells its own
// observers after a real change; `selectionObserver` is told after every real change of the selection.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LibraryIndex/Items/LibraryChanges.h"
#include "LibraryIndex/Items/LibraryFilter.h"
#include "ProductUI/Models/Observation/Observed.h"
#include "ProductUI/Models/Search/LibrarySearchGroup.h"
#include "ProductUI/Models/Search/LibrarySearching.h"
#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {

class LibrarySearchModel final : public std::enable_shared_from_this<LibrarySearchModel> {
 public:
  struct Question {
    std::string words;
    LibraryFilter filter = LibraryFilter::all;
    bool operator==(const Question&) const = default;
  };
  enum class Phase { idle, found, nothingFound, unavailable };
  // Gives a new stream of the library's changes; called once per following.
  using ChangeSource = std::function<Task<AsyncStream<LibraryChanges>>()>;

  // A limit below 1 counts as 1. Without a change source the results don't follow the library.
  static std::shared_ptr<LibrarySearchModel> make(Executor& mainExecutor, std::shared_ptr<LibrarySearching> searcher,
                                                  ChangeSource changes, std::int64_t limit);

  // The text as typed, and the kinds searched. Setting a different value asks again.
  Observed<std::string>& query() { return query_; }
  void setQuery(std::string query);
  Observed<LibraryFilter>& filter() { return filter_; }
  void setFilter(LibraryFilter filter);

  Observed<Phase>& phase() { return phase_; }
  Observed<std::vector<LibrarySearchGroup>>& groups() { return groups_; }
  // The question whose answer the results show.
  Observed<std::optional<Question>>& answered() { return answered_; }
  // The shown answer held `limit` hits or more.
  Observed<bool>& isLimited() { return isLimited_; }
  Observed<std::optional<std::string>>& selectedID() { return selectedID_; }

  // Called after every real change of the selected row's id.
  std::function<void()> selectionObserver;

  // The query trimmed of white space, with the filter; none when nothing but blanks was typed.
  std::optional<Question> question() const;
  bool isActive() const { return phase_.get() != Phase::idle; }
  bool isSearching() const { return running_.has_value() || waiting_.has_value(); }
  std::vector<LibrarySearchRow> rows() const;
  std::int64_t itemCount() const { return static_cast<std::int64_t>(groups_.get().size()); }
  std::optional<LibrarySearchRow> selectedRow() const;
  std::int64_t limit() const { return limit_; }
  // Questions handed to the searcher, and answers shown (found, nothing found or unavailable).
  std::int64_t askedCount() const { return askedCount_; }
  std::int64_t shownCount() const { return shownCount_; }

  // Nothing for an id that is already selected or names no row.
  void select(const std::string& rowID);
  // Moves through all rows by `step`, clamped at both ends; from no selection to the first row. The new
  // selected id, or none when nothing moved.
  std::optional<std::string> moveSelection(std::int64_t step);
  void clear() { setQuery({}); }
  // Asks the current question again, whatever was answered.
  void retry();
  // Returns once no question is in flight, the one that waited included.
  Task<void> settle();

 private:
  LibrarySearchModel(Executor& mainExecutor, std::shared_ptr<LibrarySearching> searcher, ChangeSource changes,
                     std::int64_t limit);

  void questionChanged();
  void askWaiting();
  void askNow(Question question);
  void answer(const Expected<std::vector<SearchHit>, LibraryIndexError>& result, const Question& question);
  void apply(const std::vector<SearchHit>& hits, const Question& question);
  void followChanges();
  void libraryChanged();
  void setSelectedID(std::optional<std::string> id);

  static Task<void> ask(std::weak_ptr<LibrarySearchModel> model, std::shared_ptr<LibrarySearching> searcher,
                        Question question, std::int64_t limit);
  static Task<void> follow(std::weak_ptr<LibrarySearchModel> model, ChangeSource changes);

  Executor& main_;
  Observed<std::string> query_;
  Observed<LibraryFilter> filter_{LibraryFilter::all};
  Observed<Phase> phase_{Phase::idle};
  Observed<std::vector<LibrarySearchGroup>> groups_;
  Observed<std::optional<Question>> answered_;
  Observed<bool> isLimited_{false};
  Observed<std::optional<std::string>> selectedID_;
  std::shared_ptr<LibrarySearching> searcher_;
  ChangeSource changes_;
  std::int64_t limit_;
  std::optional<Question> waiting_;
  std::optional<TaskHandle<void>> running_;
  std::optional<TaskHandle<void>> following_;
  std::int64_t askedCount_ = 0;
  std::int64_t shownCount_ = 0;
};

}  // namespace quorvel
