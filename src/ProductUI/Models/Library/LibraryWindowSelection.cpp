// Selecting items by click, command-click, shift-click, select-all and the arrow keys, and following the
// selected row of the window's search results.
#include <algorithm>

#include "ProductUI/Models/Library/LibraryWindowModel.h"

namespace quorvel {

// The notice goes only when `set` reports true, while focus and anchor are always overwritten.
void LibraryWindowModel::setSelection(ItemIDs ids, std::optional<Uuid> focus, std::optional<Uuid> anchor) {
  if (selectedIDs_.set(std::move(ids))) notice_.set(std::nullopt);
  focusID_ = focus;
  anchorID_ = anchor;
}

void LibraryWindowModel::select(const Uuid& id) {
  if (!isSelectable(id)) return;
  setSelection({id}, id, id);
}

// `erase` returns 0 for an id that was not selected, which is then inserted. Focus and anchor move
// to the id even when it was just deselected.
void LibraryWindowModel::toggle(const Uuid& id) {
  if (!isSelectable(id)) return;
  ItemIDs ids = selectedIDs_.get();
  if (!ids.erase(id)) ids.insert(id);
  setSelection(std::move(ids), id, id);
}

// Replaces the selection with the inclusive range between anchor and target: anchor at 5 and
// target at 2 select 2 to 5. The anchor stays put, so the next extension starts from the same
// item. If the starting item is no longer visible, only the target is selected.
void LibraryWindowModel::extendSelection(const Uuid& to) {
  const std::optional<std::size_t> target = visibleIndex(to);
  if (!target) return;
  const std::optional<Uuid> start = anchorID_ ? anchorID_ : focusID_;
  const std::size_t from = start ? visibleIndex(*start).value_or(*target) : *target;
  ItemIDs ids;
  for (std::size_t index = std::min(from, *target); index <= std::max(from, *target); ++index) {
    ids.insert(visible_[index]->id);
  }
  const Uuid anchor = anchorID_ ? *anchorID_ : focusID_ ? *focusID_ : to;
  setSelection(std::move(ids), to, anchor);
}

void LibraryWindowModel::selectAll() {
  if (visible_.empty()) return;
  ItemIDs ids;
  for (const auto& item : visible_) ids.insert(item->id);
  const Uuid first = visible_.front()->id;
  setSelection(std::move(ids), focusID_ ? focusID_ : first, first);
}

void LibraryWindowModel::clearSelection() { setSelection({}, focusID_, std::nullopt); }

// Without a visible focus, any step selects the first item, whatever its direction.
std::optional<Uuid> LibraryWindowModel::move(LibraryMove step, std::int64_t columns, bool extending) {
  if (visible_.empty()) return std::nullopt;
  const std::optional<std::size_t> focus = focusID_ ? visibleIndex(*focusID_) : std::nullopt;
  if (!focus) {
    const Uuid first = visible_.front()->id;
    select(first);
    return first;
  }
  const std::optional<std::size_t> reached = index(step, *focus, columns, sections_.get());
  if (!reached) return std::nullopt;
  const Uuid target = visible_[*reached]->id;
  if (extending) {
    extendSelection(target);
  } else {
    select(target);
  }
  return target;
}

void LibraryWindowModel::searchSelectionChanged() {
  if (opened_.get() || !search_) return;
  const std::optional<LibrarySearchRow> row = search_->selectedRow();
  if (!row || !byID_.contains(row->item.id)) return;
  // Selecting again would reset focus and anchor, so a row that is already the sole selection is
  // left alone.
  if (selectedIDs_.get() == ItemIDs{row->item.id}) return;
  select(row->item.id);
}

}  // namespace quorvel
