/*
 * Switches the panel between shown and hidden and passes a chosen hit to open_. Showing notes the
 * press time, or the clock's reading if none is given; hiding clears it and empties the search.
 * Both ways of choosing hide the panel first and call open_ last, so open_ runs with the search
 * already empty.
 */
#include "ProductUI/Models/Search/LibrarySearchPanelModel.h"

#include <utility>

namespace quorvel {

LibrarySearchPanelModel::LibrarySearchPanelModel(std::shared_ptr<LibrarySearchModel> search,
                                                 std::function<void(const SearchHit&)> open,
                                                 std::function<double()> uptime)
    : search_(std::move(search)), open_(std::move(open)), uptime_(std::move(uptime)) {}

void LibrarySearchPanelModel::toggle(std::optional<double> pressedAt) {
  if (isShown_.get()) {
    hide();
  } else {
    show(pressedAt);
  }
}

void LibrarySearchPanelModel::show(std::optional<double> pressedAt) {
  showCount_.set(showCount_.get() + 1);
  if (!isShown_.get()) {
    presentationStartedUptime_ = pressedAt ? *pressedAt : uptime_();
    isShown_.set(true);
  }
  if (shownObserver) shownObserver();
}

void LibrarySearchPanelModel::hide() {
  if (!isShown_.get()) return;
  isShown_.set(false);
  presentationStartedUptime_.reset();
  search_->setQuery({});
  if (shownObserver) shownObserver();
}

void LibrarySearchPanelModel::choose(const LibrarySearchRow& row) {
  // Taken before hiding empties the search.
  const SearchHit hit = row.hit;
  hide();
  open_(hit);
}

void LibrarySearchPanelModel::chooseSelected() {
  // A copy, so the hit survives hide, which clears the groups and the selection it came from.
  const std::optional<LibrarySearchRow> row = search_->selectedRow();
  if (!row) return;
  hide();
  open_(row->hit);
}

}  // namespace quorvel
