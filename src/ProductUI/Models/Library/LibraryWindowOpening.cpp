// Opening an item in the detail and closing it, which part of the window owns the keyboard, and the
// window's search field.
#include <algorithm>

#include "ProductUI/Models/Library/LibraryWindowModel.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {
namespace {

// Surrounding white space is left out of query comparisons; the query itself is stored as typed.
std::string_view trimmed(std::string_view text) { return UnicodeText::trimmed(text, UnicodeText::isWhiteSpace); }

}  // namespace

// Does nothing for an id missing from `byID_`. The filter changes before `select`, which ignores
// ids that are not selectable. `from` is kept as the hit the item was opened from, or cleared when
// there was none.
void LibraryWindowModel::openItem(const Uuid& id, std::optional<SearchHit> from) {
  const auto found = byID_.find(id);
  if (found == byID_.end()) return;
  const SharedLibraryItem item = found->second;
  const auto shown = kinds(filter_.get());
  if (shown && !shown->contains(item->kind)) setFilter(LibraryFilter::all);
  select(id);
  openedFrom_.set(std::move(from));
  // The window's own copy, not the one inside a hit.
  opened_.set(*item);
  // Counts up even when the same item is opened again, a case in which `opened_` alone might not
  // differ.
  opening_.set(opening_.get() + 1);
  giveKeys(LibraryKeys::opened, false);
}

void LibraryWindowModel::open(const Uuid& id) { openItem(id, std::nullopt); }

void LibraryWindowModel::open(const SearchHit& hit) { openItem(hit.item.id, hit); }

void LibraryWindowModel::open(const LibrarySearchRow& row) {
  // Taken first: the row may live in the search model's results.
  const SearchHit hit = row.hit;
  if (search_) search_->select(row.id);
  open(hit);
}

void LibraryWindowModel::openSelectedHit() {
  if (!search_) return;
  if (const std::optional<LibrarySearchRow> row = search_->selectedRow()) open(*row);
}

// With nothing open it returns early, so the keyboard stays where it is.
void LibraryWindowModel::closeDetail() {
  if (!opened_.get()) return;
  opened_.set(std::nullopt);
  openedFrom_.set(std::nullopt);
  returnKeys();
}

// Accepts a place only while it can hold the keyboard: the grid needs the detail closed and no
// search showing, the detail needs an open item. A refused place leaves `keys_` as it was.
void LibraryWindowModel::keysTaken(LibraryKeys place) {
  if (place == keys_.get()) return;
  bool allowed = false;
  switch (place) {
    case LibraryKeys::grid:
      allowed = !opened_.get() && !showsSearch();
      break;
    case LibraryKeys::searchField:
      allowed = search_ != nullptr;
      break;
    case LibraryKeys::opened:
      allowed = opened_.get().has_value();
      break;
  }
  if (allowed) keys_.set(place);
}

void LibraryWindowModel::keysLeftSearchField() {
  if (keys_.get() != LibraryKeys::searchField) return;
  giveKeys(opened_.get() ? LibraryKeys::opened : LibraryKeys::grid, false);
}

void LibraryWindowModel::focusSearch() {
  if (search_) giveKeys(LibraryKeys::searchField, true);
}

// The detail closes only if the trimmed query changes: "cat" to "cat " keeps it open, "cat" to
// "cats" closes it. It is cleared here directly because `closeDetail` would also call
// `returnKeys`.
void LibraryWindowModel::setSearchQuery(std::string text) {
  if (!search_ || text == search_->query().get()) return;
  if (opened_.get() && trimmed(text) != trimmed(search_->query().get())) {
    opened_.set(std::nullopt);
    openedFrom_.set(std::nullopt);
  }
  search_->setQuery(std::move(text));
  if (keys_.get() != LibraryKeys::searchField) giveKeys(LibraryKeys::searchField, false);
}

std::optional<std::string> LibraryWindowModel::moveSearchSelection(std::int64_t step) {
  if (opened_.get() || !search_) return std::nullopt;
  return search_->moveSelection(step);
}

// Works in two steps: the first call closes an open detail and keeps the query, the next empties
// the query and gives the grid the keyboard.
void LibraryWindowModel::cancelSearch() {
  if (opened_.get()) {
    closeDetail();
    return;
  }
  if (search_) search_->setQuery({});
  giveKeys(LibraryKeys::grid, false);
}

std::optional<LibraryItem> LibraryWindowModel::item(const std::filesystem::path& file) const {
  const std::filesystem::path wanted = file.lexically_normal();
  const auto found = std::find_if(all_.begin(), all_.end(), [&](const SharedLibraryItem& each) {
    return each->fileURL.lexically_normal() == wanted;
  });
  return found == all_.end() ? std::nullopt : std::optional<LibraryItem>(**found);
}

}  // namespace quorvel
