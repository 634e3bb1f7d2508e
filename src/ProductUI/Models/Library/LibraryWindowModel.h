#pragma once
// The model behind the library window: every item of the library newest first, the items the filter
// shows cut into day sections, the selection, the item opened in the detail, the pending trash, a
// notice, the Quick Look file and which part of the window owns the keyboard.
//
// All list work (loading, following the library's changes, the re-check after a trash) runs in one
// first-in-first-out lane, so no two pieces interleave at the browser's suspensions: a change that
// arrives during a load is applied on top of it. Lists change only between suspensions, so views never
// see a half-merged list. Each item is held once and shared by `all`, `byID` and `visible`.
//
// Lives on the main executor; made by make(). The following task holds it weakly and ends at the next
// change once it is gone. Each observable field tells its own observers after a real change; the
// sections tell theirs at every assignment, last of all once the lists changed, so that whoever
// re-reads the window then finds every other field of the same list.
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "LibraryIndex/Items/LibraryChanges.h"
#include "LibraryIndex/Items/LibraryFilter.h"
#include "LibraryIndex/Search/SearchHit.h"
#include "ProductUI/Models/Library/LibraryAction.h"
#include "ProductUI/Models/Library/LibraryBrowsing.h"
#include "ProductUI/Models/Library/LibraryFileRevealing.h"
#include "ProductUI/Models/Library/LibraryItemAnnotating.h"
#include "ProductUI/Models/Library/LibraryItemCopying.h"
#include "ProductUI/Models/Library/LibraryItemExporting.h"
#include "ProductUI/Models/Library/LibraryItemHandingOut.h"
#include "ProductUI/Models/Library/LibraryKeys.h"
#include "ProductUI/Models/Library/LibraryMenuActions.h"
#include "ProductUI/Models/Library/LibraryMove.h"
#include "ProductUI/Models/Library/LibrarySection.h"
#include "ProductUI/Models/Library/LibraryTrashing.h"
#include "ProductUI/Models/Library/LibraryWindowCount.h"
#include "ProductUI/Models/Library/LibraryWindowNotice.h"
#include "ProductUI/Models/Library/SharedLibraryItem.h"
#include "ProductUI/Models/Observation/Observed.h"
#include "ProductUI/Models/Search/LibrarySearchModel.h"
#include "ProductUI/Models/Texts/Calendar.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {

class LibraryWindowModel final : public std::enable_shared_from_this<LibraryWindowModel> {
 public:
  enum class Phase { loading, ready, unavailable };
  using Notice = LibraryWindowNotice;
  using Count = LibraryWindowCount;
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  using ItemIDs = std::unordered_set<Uuid>;

  struct EmptyState {
    enum class Kind { nothingForFilter, noItems };
    Kind kind = Kind::noItems;
    LibraryFilter filter = LibraryFilter::all;
    bool operator==(const EmptyState&) const = default;
  };

  // The window's services; annotator, exporter and hand-out are optional.
  struct Services {
    std::shared_ptr<LibraryBrowsing> browser;
    std::shared_ptr<LibraryFileRevealing> revealer;
    std::shared_ptr<LibraryItemCopying> copier;
    std::shared_ptr<LibraryTrashing> trash;
    std::shared_ptr<LibraryItemAnnotating> annotator;
    std::shared_ptr<LibraryItemExporting> exporter;
    std::shared_ptr<LibraryItemHandingOut> handOut;
  };

  // With a search model the window's selection follows the search's selected row.
  static std::shared_ptr<LibraryWindowModel> make(Executor& mainExecutor, Services services,
                                                  std::shared_ptr<LibrarySearchModel> search,
                                                  std::function<std::optional<std::string>()> captureShortcut,
                                                  Calendar calendar, Clock now);

  // Observable state.
  Observed<Phase>& phase() { return phase_; }
  Observed<std::vector<LibrarySection>>& sections() { return sections_; }
  Observed<std::int64_t>& itemCount() { return itemCount_; }
  Observed<std::int64_t>& totalCount() { return totalCount_; }
  Observed<ItemIDs>& selectedIDs() { return selectedIDs_; }
  Observed<std::optional<LibraryItem>>& opened() { return opened_; }
  Observed<std::optional<SearchHit>>& openedFrom() { return openedFrom_; }
  Observed<std::int64_t>& opening() { return opening_; }
  Observed<std::vector<LibraryItem>>& trashRequest() { return trashRequest_; }
  Observed<std::optional<Notice>>& notice() { return notice_; }
  Observed<std::optional<std::filesystem::path>>& quickLookURL() { return quickLookURL_; }
  Observed<LibraryFilter>& filter() { return filter_; }
  Observed<std::int64_t>& searchFocusCount() { return searchFocusCount_; }
  Observed<bool>& searchFocusSelects() { return searchFocusSelects_; }
  Observed<LibraryKeys>& keys() { return keys_; }
  Observed<std::int64_t>& keysTurn() { return keysTurn_; }
  // The capture shortcut's text for the empty library's hint, or none: read from the provider when the
  // model is made and again at captureShortcutChanged().
  Observed<std::optional<std::string>>& captureShortcut() { return captureShortcut_; }

  const std::shared_ptr<LibrarySearchModel>& search() const { return search_; }
  // Day titles and item labels follow it.
  const Calendar& calendar() const { return calendar_; }
  const std::vector<SharedLibraryItem>& all() const { return all_; }
  const std::vector<SharedLibraryItem>& visible() const { return visible_; }
  const std::optional<Uuid>& focusID() const { return focusID_; }
  const std::optional<Uuid>& anchorID() const { return anchorID_; }

  // Lifecycle and list work.
  // Starts following the library: its change stream first, then a full load, then each change in turn.
  void start();
  void stop();
  Task<void> load();
  Task<void> apply(LibraryChanges changes);
  // Runs the work after every earlier piece of list work has finished.
  Task<void> inLane(std::function<Task<void>()> work);
  // Hides the kinds the filter leaves out; drops a shown notice and selected items it hides.
  void setFilter(LibraryFilter filter);
  // Retitles the day sections after midnight.
  void dayChanged();
  // The capture shortcut changed, or whether it is registered did: its text is read again.
  void captureShortcutChanged();
  // Puts the items (sorted here) and a phase in place without a browser, for preview fixtures.
  void preset(std::vector<LibraryItem> items, Phase phase);

  // The keyboard.
  void giveKeys(LibraryKeys place, bool selectingAll);
  // After the detail closed: to the search field while a search is active, else to the grid.
  void returnKeys();

  // Derived values.
  std::optional<EmptyState> emptyState() const;
  std::optional<Count> count(bool detailShown) const;
  // In list order.
  std::vector<LibraryItem> selectedItems() const;
  std::optional<LibraryItem> singleSelection() const;
  bool isSelected(const Uuid& id) const { return selectedIDs_.get().contains(id); }
  // The window holds the item and the filter shows its kind.
  bool isSelectable(const Uuid& id) const;
  std::optional<std::size_t> visibleIndex(const Uuid& id) const;

  // Selection.
  void select(const Uuid& id);
  void toggle(const Uuid& id);
  void extendSelection(const Uuid& to);
  void selectAll();
  void clearSelection();
  // The new focus, or none when the step found no target.
  std::optional<Uuid> move(LibraryMove move, std::int64_t columns, bool extending);
  void searchSelectionChanged();
  // The one writer of the selection, focus and anchor; a changed selection drops the notice.
  void setSelection(ItemIDs ids, std::optional<Uuid> focus, std::optional<Uuid> anchor);

  // Actions offered (annotate and export only with their service) and enabled for the selection.
  std::vector<LibraryAction> actions() const;
  bool isEnabled(LibraryAction action) const;
  // Made afresh at each read; its runner holds the model weakly.
  LibraryMenuActions menuActions();
  bool showsAnnotate() const { return services_.annotator != nullptr; }
  bool canAnnotate() const;
  bool showsExport() const { return services_.exporter != nullptr; }
  bool canExport() const;

  // Commands on the selection. Each checks its own conditions and otherwise does nothing.
  void perform(LibraryAction action);
  void openSelection();
  void toggleQuickLook();
  std::vector<std::filesystem::path> quickLookURLs() const;
  void annotate();
  void exportItem();
  // One copy or trash at a time.
  Task<void> copy();
  // Nothing showing the files is told in the notice.
  void showInFinder();
  void requestTrash();
  void cancelTrash();
  Task<void> confirmTrash();
  void trashConfirmed();
  // One file after another; a missing file counts as moved. The items leave the window at once and
  // come back when the library still lists them after looking again.
  Task<void> trashItems(std::vector<LibraryItem> items);
  bool isActing() const { return isActing_; }
  // The whole selection when the drag starts on a selected item, else that item alone.
  std::vector<LibraryItem> dragItems(const Uuid& id) const;
  std::vector<std::filesystem::path> dragURLs(const Uuid& id) const;
  Task<std::optional<std::vector<std::filesystem::path>>> dragFiles(Uuid id);
  void discardDragFiles(const std::vector<std::filesystem::path>& files);

  // Opening and the keyboard route.
  // Shows every kind first when the filter hides the item's; nothing for an item the window lacks.
  void open(const Uuid& id);
  void open(const SearchHit& hit);
  void open(const LibrarySearchRow& row);
  void openSelectedHit();
  void closeDetail();
  bool showsSearch() const { return search_ && search_->isActive(); }
  // A part took the keyboard on a click; refused where it can't have it.
  void keysTaken(LibraryKeys place);
  void keysLeftSearchField();
  void focusSearch();
  // Changed words (not a trailing blank) close the detail.
  void setSearchQuery(std::string text);
  std::optional<std::string> moveSearchSelection(std::int64_t step);
  // Closes an opened item first; a second time empties the query.
  void cancelSearch();
  bool lists(const Uuid& id) const { return byID_.contains(id); }
  // The first item in list order whose file is this one, "." and ".." resolved on both sides.
  std::optional<LibraryItem> item(const std::filesystem::path& file) const;

  // List upkeep, run inside the lane (a trash's immediate removal excepted).
  void replaceAll(std::vector<LibraryItem> items);
  struct Fetched {
    std::vector<LibraryItem> found;
    ItemIDs gone;
  };
  Task<Fetched> fetchChanged(std::vector<Uuid> ids);
  void merge(std::vector<LibraryItem> items, const ItemIDs& removing);
  void refresh(std::optional<std::size_t> keepingFocusAt);

 private:
  LibraryWindowModel(Executor& mainExecutor, Services services, std::shared_ptr<LibrarySearchModel> search,
                     std::function<std::optional<std::string>()> captureShortcut, Calendar calendar, Clock now);

  void openItem(const Uuid& id, std::optional<SearchHit> from);
  Task<void> enterLane();
  void leaveLane();
  Task<void> reloadItems();
  static Task<void> follow(std::weak_ptr<LibraryWindowModel> model, std::shared_ptr<LibraryBrowsing> browser);
  std::optional<std::size_t> positionInAll(const LibraryItem& item) const;
  void mergeEach(std::vector<LibraryItem> items, const ItemIDs& removing);
  void mergeInOnePass(std::vector<LibraryItem> items, const ItemIDs& removing);

  Executor& main_;
  Observed<Phase> phase_{Phase::loading};
  Observed<std::vector<LibrarySection>> sections_;
  Observed<std::int64_t> itemCount_{0};
  Observed<std::int64_t> totalCount_{0};
  Observed<ItemIDs> selectedIDs_;
  Observed<std::optional<LibraryItem>> opened_;
  Observed<std::optional<SearchHit>> openedFrom_;
  Observed<std::int64_t> opening_{0};
  Observed<std::vector<LibraryItem>> trashRequest_;
  Observed<std::optional<Notice>> notice_;
  Observed<std::optional<std::filesystem::path>> quickLookURL_;
  Observed<LibraryFilter> filter_{LibraryFilter::all};
  std::shared_ptr<LibrarySearchModel> search_;
  Observed<std::int64_t> searchFocusCount_{0};
  Observed<bool> searchFocusSelects_{true};
  Observed<LibraryKeys> keys_{LibraryKeys::grid};
  Observed<std::int64_t> keysTurn_{0};
  Calendar calendar_;
  Services services_;
  std::function<std::optional<std::string>()> shortcut_;
  Observed<std::optional<std::string>> captureShortcut_;
  Clock now_;
  std::vector<SharedLibraryItem> all_;
  std::unordered_map<Uuid, SharedLibraryItem> byID_;
  std::vector<SharedLibraryItem> visible_;
  std::optional<Uuid> focusID_;
  std::optional<Uuid> anchorID_;
  ItemIDs leaving_;
  bool laneTaken_ = false;
  std::deque<Continuation<void>> laneWaiting_;
  std::optional<TaskHandle<void>> following_;
  bool isActing_ = false;
};

}  // namespace quorvel
