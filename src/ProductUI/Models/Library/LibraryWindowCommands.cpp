// The commands on the selected items, the trash with its confirmation, and dragging items out.
#include <algorithm>

#include "ProductUI/Models/Library/LibraryWindowModel.h"

namespace quorvel {
namespace {

std::vector<std::filesystem::path> filesOf(const std::vector<LibraryItem>& items) {
  std::vector<std::filesystem::path> files;
  files.reserve(items.size());
  for (const auto& item : items) files.push_back(item.fileURL);
  return files;
}

// The task may start after the window's model is gone, so it carries a weak pointer. Once locked,
// `self` holds the model until the copy has finished.
Task<void> copyIfAlive(std::weak_ptr<LibraryWindowModel> model) {
  if (const auto self = model.lock()) co_await self->copy();
}

// The items travel with the task instead of being read from the model, because the pending request
// is already cleared when this runs.
Task<void> trashIfAlive(std::weak_ptr<LibraryWindowModel> model, std::vector<LibraryItem> items) {
  if (const auto self = model.lock()) {
    Task<void> trashing = self->trashItems(std::move(items));
    co_await std::move(trashing);
  }
}

}  // namespace

void LibraryWindowModel::perform(LibraryAction action) {
  switch (action) {
    case LibraryAction::open:
      openSelection();
      return;
    case LibraryAction::quickLook:
      toggleQuickLook();
      return;
    case LibraryAction::annotate:
      annotate();
      return;
    case LibraryAction::exportItem:
      exportItem();
      return;
    case LibraryAction::copy:
      // The copy takes the selection as it is when its task runs.
      spawn(main_, copyIfAlive(weak_from_this()));
      return;
    case LibraryAction::showInFinder:
      showInFinder();
      return;
    case LibraryAction::moveToTrash:
      requestTrash();
      return;
  }
}

// With several items selected, the focused one opens, provided it belongs to the selection.
// Without such a focus nothing opens.
void LibraryWindowModel::openSelection() {
  std::optional<Uuid> id;
  if (const auto single = singleSelection()) {
    id = single->id;
  } else if (focusID_ && selectedIDs_.get().contains(*focusID_)) {
    id = focusID_;
  }
  if (id) open(*id);
}

// A shown file is closed whatever is selected now. Otherwise the single selected item is shown, or
// the first in list order when several are selected.
void LibraryWindowModel::toggleQuickLook() {
  if (quickLookURL_.get()) {
    quickLookURL_.set(std::nullopt);
    return;
  }
  std::optional<LibraryItem> item = singleSelection();
  if (!item) {
    const std::vector<LibraryItem> selected = selectedItems();
    if (!selected.empty()) item = selected.front();
  }
  if (item) quickLookURL_.set(item->fileURL);
}

std::vector<std::filesystem::path> LibraryWindowModel::quickLookURLs() const { return filesOf(selectedItems()); }

void LibraryWindowModel::annotate() {
  if (!canAnnotate()) return;
  // canAnnotate() has just established that there is a single selection, and nothing suspends in
  // between, so the dereference holds a value.
  services_.annotator->annotate(*singleSelection());
}

void LibraryWindowModel::exportItem() {
  if (!canExport()) return;
  notice_.set(std::nullopt);
  services_.exporter->exportItem(*singleSelection());
}

Task<void> LibraryWindowModel::copy() {
  // Keeps the model alive across the suspension below, after which its members are written again.
  const std::shared_ptr<LibraryWindowModel> self = shared_from_this();
  std::vector<LibraryItem> items = selectedItems();
  // The check and the flag's setting have no suspension between them, so a second copy or trash on
  // the main executor finds the flag set and returns.
  if (items.empty() || isActing_) co_return;
  isActing_ = true;
  // Counted before the items are moved into the copier, since the notice needs the number
  // afterwards.
  const auto count = static_cast<std::int64_t>(items.size());
  Task<bool> copying = services_.copier->copy(std::move(items));
  const bool copied = co_await std::move(copying);
  isActing_ = false;
  notice_.set(copied ? Notice::copied(count) : Notice::copyFailed());
}

void LibraryWindowModel::showInFinder() {
  const std::vector<LibraryItem> items = selectedItems();
  if (items.empty()) return;
  services_.revealer->revealInFileViewer(filesOf(items), [weak = weak_from_this()] {
    if (const std::shared_ptr<LibraryWindowModel> self = weak.lock()) self->notice_.set(Notice::revealFailed());
  });
}

void LibraryWindowModel::requestTrash() {
  std::vector<LibraryItem> items = selectedItems();
  // The request holds the items themselves, so a selection changed while the confirmation is open
  // does not alter what gets trashed. While a copy or trash runs, no request is made.
  if (!items.empty() && !isActing_) trashRequest_.set(std::move(items));
}

void LibraryWindowModel::cancelTrash() { trashRequest_.set({}); }

Task<void> LibraryWindowModel::confirmTrash() {
  const std::shared_ptr<LibraryWindowModel> self = shared_from_this();
  // The request is copied and cleared before the trash starts, so the confirmation is over before
  // the first file moves.
  std::vector<LibraryItem> items = trashRequest_.get();
  trashRequest_.set({});
  Task<void> trashing = trashItems(std::move(items));
  co_await std::move(trashing);
}

// The counterpart of confirmTrash() for callers that can't wait: the request is cleared during the
// call and the moving runs in a task of its own.
void LibraryWindowModel::trashConfirmed() {
  std::vector<LibraryItem> items = trashRequest_.get();
  trashRequest_.set({});
  spawn(main_, trashIfAlive(weak_from_this(), std::move(items)));
}

// Moves the files in turn, takes the moved items out of the lists, reports failures, then has the
// library look again and re-checks the moved items in the lane. Files that fail stay listed, and
// one failure does not stop the others.
Task<void> LibraryWindowModel::trashItems(std::vector<LibraryItem> items) {
  const std::shared_ptr<LibraryWindowModel> self = shared_from_this();
  if (items.empty() || isActing_) co_return;
  isActing_ = true;
  ItemIDs trashed;
  std::vector<LibraryTrashError> failures;
  for (const auto& item : items) {
    Task<Expected<void, LibraryTrashError>> moving = services_.trash->moveToTrash(item.fileURL);
    const Expected<void, LibraryTrashError> moved = co_await std::move(moving);
    if (moved || moved.error().kind == LibraryTrashError::Kind::missing) {
      trashed.insert(item.id);
    } else {
      failures.push_back(moved.error());
    }
  }
  // Marked before the merge so that list work still under way in the lane, such as a reload read
  // before the move, does not put the items back.
  leaving_.insert(trashed.begin(), trashed.end());
  // Runs outside the lane, which works because a merge never suspends: other list work sees the
  // lists either before or after it.
  merge({}, trashed);
  // The item that took the trashed one's place becomes the selection.
  if (selectedIDs_.get().empty() && focusID_) select(*focusID_);
  // Set after the selection, because a changed selection drops the notice. With five items of
  // which two fail, it tells 2 of 5 and the first error; missing files are not counted as
  // failures.
  notice_.set(failures.empty() ? std::nullopt
                               : std::optional<Notice>(Notice::trashFailed(static_cast<std::int64_t>(failures.size()),
                                                                           static_cast<std::int64_t>(items.size()),
                                                                           failures.front())));
  // Released before the library looks again, so another copy or trash can begin during that wait.
  isActing_ = false;
  co_await services_.browser->lookAgain();
  if (trashed.empty()) co_return;
  // The captures live in the closure, not in the coroutine it starts. inLane() keeps the closure
  // in its own frame until the work is done, and `self` above keeps `this` valid.
  auto recheck = [this, trashed]() -> Task<void> {
    // The marks go first, since fetchChanged() skips every identifier that is still marked as
    // leaving.
    for (const Uuid& id : trashed) leaving_.erase(id);
    // What the library still lists after looking again comes back.
    Task<Fetched> fetching = fetchChanged(std::vector<Uuid>(trashed.begin(), trashed.end()));
    Fetched fetched = co_await std::move(fetching);
    if (!fetched.found.empty()) merge(std::move(fetched.found), {});
  };
  Task<void> inTurn = inLane(std::move(recheck));
  co_await std::move(inTurn);
}

// Dragging an item outside the selection leaves the selection alone and yields just that item. An
// identifier the window does not hold yields nothing.
std::vector<LibraryItem> LibraryWindowModel::dragItems(const Uuid& id) const {
  const auto found = byID_.find(id);
  if (found == byID_.end()) return {};
  if (selectedIDs_.get().contains(id)) return selectedItems();
  return {*found->second};
}

std::vector<std::filesystem::path> LibraryWindowModel::dragURLs(const Uuid& id) const { return filesOf(dragItems(id)); }

Task<std::optional<std::vector<std::filesystem::path>>> LibraryWindowModel::dragFiles(Uuid id) {
  const std::shared_ptr<LibraryWindowModel> self = shared_from_this();
  std::vector<LibraryItem> items = dragItems(id);
  // Without a hand-out service the library's own file paths are given directly; with no items the
  // result is an empty list, not none.
  if (!services_.handOut || items.empty()) co_return filesOf(items);
  Task<std::optional<std::vector<std::filesystem::path>>> handing = services_.handOut->files(std::move(items));
  co_return co_await std::move(handing);
}

void LibraryWindowModel::discardDragFiles(const std::vector<std::filesystem::path>& files) {
  if (services_.handOut) services_.handOut->discard(files);
}

}  // namespace quorvel
