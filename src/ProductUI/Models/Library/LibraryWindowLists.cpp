// Keeping the window's lists right: the list order, loads, changes merged in, and the refresh that
// derives the visible items, sections, counts, selection, focus, opened item and Quick Look file.
#include <algorithm>
#include <iterator>

#include "ProductUI/Models/Library/LibraryListOrder.h"
#include "ProductUI/Models/Library/LibraryWindowModel.h"

namespace quorvel {
namespace {

// Up to this many changed items are merged one by one; more in one sorted pass.
constexpr std::size_t largestSingleMerge = 8;

// No set of kinds means that the filter restricts nothing, so every kind is shown.
bool shows(LibraryFilter filter, LibraryItemKind kind) {
  const auto shown = kinds(filter);
  return !shown || shown->contains(kind);
}

bool sharedBefore(const SharedLibraryItem& a, const SharedLibraryItem& b) {
  return LibraryListOrder::comesBefore(*a, *b);
}

// The first position whose item does not come before the item.
std::size_t insertionPoint(const std::vector<SharedLibraryItem>& list, const LibraryItem& item) {
  const auto found = std::partition_point(list.begin(), list.end(), [&](const SharedLibraryItem& each) {
    return LibraryListOrder::comesBefore(*each, item);
  });
  return static_cast<std::size_t>(found - list.begin());
}

}  // namespace

// A binary search by list order, confirmed by the identifier. It needs the version of the item the
// list holds: one with another creation time would be looked for in the wrong place, which is why
// the merges pass the old version.
std::optional<std::size_t> LibraryWindowModel::positionInAll(const LibraryItem& item) const {
  const std::size_t position = insertionPoint(all_, item);
  if (position < all_.size() && all_[position]->id == item.id) return position;
  return std::nullopt;
}

bool LibraryWindowModel::isSelectable(const Uuid& id) const {
  const auto found = byID_.find(id);
  return found != byID_.end() && shows(filter_.get(), found->second->kind);
}

// The visible items are a subsequence of `all_` in the same order, so the same binary search works
// here. It reads `byID_` and `visible_` together, so callers who want a position from before a
// change ask before touching either.
std::optional<std::size_t> LibraryWindowModel::visibleIndex(const Uuid& id) const {
  if (!isSelectable(id)) return std::nullopt;
  const LibraryItem& item = *byID_.at(id);
  const std::size_t position = insertionPoint(visible_, item);
  if (position < visible_.size() && visible_[position]->id == id) return position;
  return std::nullopt;
}

// Replaces the whole list while keeping selection and focus by identifier. Items being trashed are
// left out, since the library may still list them.
void LibraryWindowModel::replaceAll(std::vector<LibraryItem> items) {
  // Taken before the lists are cleared, because the lookup needs the old `byID_` and `visible_`.
  const std::optional<std::size_t> focus = focusID_ ? visibleIndex(*focusID_) : std::nullopt;
  all_.clear();
  byID_.clear();
  all_.reserve(items.size());
  byID_.reserve(items.size());
  for (auto& item : items) {
    // An identifier listed twice keeps its first entry.
    if (leaving_.contains(item.id) || byID_.contains(item.id)) continue;
    auto shared = std::make_shared<const LibraryItem>(std::move(item));
    byID_.emplace(shared->id, shared);
    all_.push_back(std::move(shared));
  }
  // Every lookup searches the list in order, so a list that came out of order is put in order.
  if (!std::is_sorted(all_.begin(), all_.end(), sharedBefore)) std::sort(all_.begin(), all_.end(), sharedBefore);
  refresh(focus);
}

// Asks the browser for the current state of each identifier. One it no longer knows counts as
// gone, even if it was reported as added. An identifier given twice is fetched twice, and the
// merge lets the later result win.
Task<LibraryWindowModel::Fetched> LibraryWindowModel::fetchChanged(std::vector<Uuid> ids) {
  const std::shared_ptr<LibraryWindowModel> self = shared_from_this();
  Fetched fetched;
  for (const Uuid& id : ids) {
    if (leaving_.contains(id)) continue;
    const std::optional<LibraryItem> item = co_await services_.browser->item(id);
    if (item) {
      fetched.found.push_back(*item);
    } else {
      fetched.gone.insert(id);
    }
  }
  // A trash may have begun while the requests ran.
  std::erase_if(fetched.found, [&](const LibraryItem& item) { return leaving_.contains(item.id); });
  co_return fetched;
}

// The position handed to refresh() matters only if the focused item itself leaves. With the focus
// at 5 and removals at 1 and 3, two lie above, so the hint is 3. If the focused item at 5 is the
// only one removed, the hint stays 5, where its successor now stands.
void LibraryWindowModel::merge(std::vector<LibraryItem> items, const ItemIDs& removing) {
  std::optional<std::size_t> focus;
  if (focusID_) {
    if (const auto position = visibleIndex(*focusID_)) {
      std::size_t above = 0;
      for (const Uuid& id : removing) {
        const auto removed = visibleIndex(id);
        if (removed && *removed < *position) ++above;
      }
      focus = *position - above;
    }
  }
  // Found and removed items count together: 5 and 3 are merged singly, 5 and 4 in one pass. Both
  // ways must leave the same `all_` and `byID_`.
  if (items.size() + removing.size() <= largestSingleMerge) {
    mergeEach(std::move(items), removing);
  } else {
    mergeInOnePass(std::move(items), removing);
  }
  refresh(focus);
}

// Removals come first, so an identifier that is both removed and given ends up in the list.
void LibraryWindowModel::mergeEach(std::vector<LibraryItem> items, const ItemIDs& removing) {
  for (const Uuid& id : removing) {
    const auto found = byID_.find(id);
    if (found == byID_.end()) continue;
    // This copy keeps the item alive after the map entry is erased; its order is still needed to
    // find it in the list.
    const SharedLibraryItem old = found->second;
    byID_.erase(found);
    if (const auto position = positionInAll(*old)) all_.erase(all_.begin() + static_cast<std::ptrdiff_t>(*position));
  }
  for (auto& item : items) {
    const auto found = byID_.find(item.id);
    if (found != byID_.end()) {
      const SharedLibraryItem old = found->second;
      if (*old == item) continue;
      if (const auto position = positionInAll(*old)) {
        // With the creation time unchanged the item keeps its place and is swapped there.
        // Otherwise the old entry is erased and the new one inserted where its time puts it.
        if (old->createdAt == item.createdAt) {
          auto shared = std::make_shared<const LibraryItem>(std::move(item));
          all_[*position] = shared;
          found->second = std::move(shared);
          continue;
        }
        all_.erase(all_.begin() + static_cast<std::ptrdiff_t>(*position));
      }
    }
    auto shared = std::make_shared<const LibraryItem>(std::move(item));
    all_.insert(all_.begin() + static_cast<std::ptrdiff_t>(insertionPoint(all_, *shared)), shared);
    // The key is a reference into the item, which stays valid while the pointer moves into the map
    // because the list already holds its own copy.
    byID_.insert_or_assign(shared->id, std::move(shared));
  }
}

// Collects the positions to drop and the new items, then rebuilds the list once, so a large change
// does not shift the tail for each item. `all_` stays untouched until the rebuild, which keeps the
// collected positions valid.
void LibraryWindowModel::mergeInOnePass(std::vector<LibraryItem> items, const ItemIDs& removing) {
  std::vector<std::size_t> dropped;
  for (const Uuid& id : removing) {
    const auto found = byID_.find(id);
    if (found == byID_.end()) continue;
    if (const auto position = positionInAll(*found->second)) dropped.push_back(*position);
    byID_.erase(found);
  }
  // Given one by one, a later version of an item replaces an earlier one: keep the last.
  std::unordered_map<Uuid, std::size_t> lastOf;
  for (std::size_t index = 0; index < items.size(); ++index) lastOf[items[index].id] = index;
  std::vector<SharedLibraryItem> given;
  given.reserve(lastOf.size());
  for (std::size_t index = 0; index < items.size(); ++index) {
    // For the identifiers A, B, A the last positions are 2 for A and 1 for B, so the entry at 0 is
    // passed over.
    if (lastOf.at(items[index].id) != index) continue;
    // An identifier removed above is no longer in the map, so it is taken as new and its old
    // position is not collected again.
    if (const auto found = byID_.find(items[index].id); found != byID_.end()) {
      if (*found->second == items[index]) continue;
      if (const auto position = positionInAll(*found->second)) dropped.push_back(*position);
    }
    given.push_back(std::make_shared<const LibraryItem>(std::move(items[index])));
  }
  std::sort(given.begin(), given.end(), sharedBefore);
  // The walk below needs ascending, distinct positions: a repeated one would leave `skip` behind
  // the index, and no later position would be dropped. With 1 and 4 dropped from six items, 0, 2,
  // 3 and 5 are kept.
  std::sort(dropped.begin(), dropped.end());
  dropped.erase(std::unique(dropped.begin(), dropped.end()), dropped.end());

  std::vector<SharedLibraryItem> kept;
  kept.reserve(all_.size() - dropped.size());
  auto skip = dropped.begin();
  for (std::size_t index = 0; index < all_.size(); ++index) {
    if (skip != dropped.end() && *skip == index) {
      ++skip;
      continue;
    }
    kept.push_back(std::move(all_[index]));
  }
  std::vector<SharedLibraryItem> merged;
  merged.reserve(kept.size() + given.size());
  auto from = kept.begin();
  // Both lists are sorted, so each search starts where the last one ended. The kept items before
  // the new one move over in one stretch, then the new one follows.
  for (auto& item : given) {
    const auto until =
        std::partition_point(from, kept.end(), [&](const SharedLibraryItem& each) { return sharedBefore(each, item); });
    std::move(from, until, std::back_inserter(merged));
    from = until;
    byID_.insert_or_assign(item->id, item);
    merged.push_back(std::move(item));
  }
  std::move(from, kept.end(), std::back_inserter(merged));
  all_ = std::move(merged);
}

// Brings everything derived from `all_` and `byID_` back in line after a change to the lists or
// the filter. The visible items come first, since the focus, anchor and Quick Look checks read
// them.
void LibraryWindowModel::refresh(std::optional<std::size_t> keepingFocusAt) {
  visible_.clear();
  const auto shown = kinds(filter_.get());
  if (shown) {
    std::copy_if(all_.begin(), all_.end(), std::back_inserter(visible_),
                 [&](const SharedLibraryItem& item) { return shown->contains(item->kind); });
  } else {
    visible_ = all_;
  }
  itemCount_.set(static_cast<std::int64_t>(visible_.size()));
  totalCount_.set(static_cast<std::int64_t>(all_.size()));

  ItemIDs selectable;
  for (const Uuid& id : selectedIDs_.get()) {
    if (isSelectable(id)) selectable.insert(id);
  }
  // Assigned directly: pruning is no selection change of the person's, so a shown notice stays.
  if (selectable.size() != selectedIDs_.get().size()) selectedIDs_.set(std::move(selectable));

  // The anchor has no substitute and is dropped, while a lost focus can move to a neighbour.
  if (anchorID_ && !visibleIndex(*anchorID_)) anchorID_.reset();
  if (focusID_ && !visibleIndex(*focusID_)) {
    if (keepingFocusAt && !visible_.empty()) {
      // Clamped to the last item: if the focus was at 9 and nine items remain, it goes to 8.
      focusID_ = visible_[std::min(*keepingFocusAt, visible_.size() - 1)]->id;
    } else {
      focusID_.reset();
    }
  }
  // The opened item is looked up in the whole library, not among the visible items, so a filter
  // that hides it does not close it. A changed item is refreshed in place; a vanished one closes
  // the detail and gives the keyboard back.
  if (opened_.get()) {
    const auto found = byID_.find(opened_.get()->id);
    std::optional<LibraryItem> current =
        found == byID_.end() ? std::nullopt : std::optional<LibraryItem>(*found->second);
    if (current != opened_.get()) {
      const bool closed = !current;
      opened_.set(std::move(current));
      if (closed) returnKeys();
    }
  }
  if (!opened_.get() && openedFrom_.get()) openedFrom_.set(std::nullopt);
  // Compared by file, so Quick Look also closes when the shown item's file has a new path, or when
  // the filter hides the item.
  if (quickLookURL_.get() && std::none_of(visible_.begin(), visible_.end(), [&](const SharedLibraryItem& item) {
        return item->fileURL == *quickLookURL_.get();
      })) {
    quickLookURL_.set(std::nullopt);
  }
  // Last: a view re-reads the whole window when the sections change, and must find the counts, the
  // selection and the opened item of this same list, not of the one before.
  sections_.reassign(daySections(visible_, calendar_, now_()));
}

}  // namespace quorvel
