// The search results' answers to assistive technologies: the results are painted, so their group
// headers and rows are told as the entries of a painted list.
#include <QAccessibleActionInterface>
#include <QScrollBar>

#include "ProductUI/Models/Detail/LibraryDetailTexts.h"
#include "ProductUI/Models/Library/LibraryWindowTexts.h"
#include "ProductUI/Widgets/Library/LibrarySearchResultsView.h"

namespace quorvel {

namespace {

// The prefixes keep a group and a row apart even if their ids were the same text, and show from
// the key alone whether it can be pressed.
constexpr std::string_view resultsGroupKeyPrefix = "group:";
constexpr std::string_view resultsRowKeyPrefix = "row:";

std::string resultsGroupKey(const LibrarySearchGroup& group) {
  return std::string(resultsGroupKeyPrefix) + group.item.id.text();
}

}  // namespace

// Lists each group that touches the viewport in reading order, the header before its rows. A group
// partly in view gives all its rows, even those scrolled out. With the scroll at 100 and a
// viewport 300 high, a group from 40 to 100 is left out, and so is one starting at 400.
std::vector<std::string> LibrarySearchResultsView::accessibleKeys() const {
  const double top = verticalScrollBar()->value();
  const double bottom = top + viewport()->height();
  const std::vector<LibrarySearchGroup>& groups = search_->groups().get();
  std::vector<std::string> keys;
  for (std::size_t index = 0; index < groups.size() && index < groupTops_.size(); ++index) {
    if (groupTops_[index] >= bottom || groupTops_[index] + groupHeight(groups[index]) <= top) continue;
    keys.push_back(resultsGroupKey(groups[index]));
    for (const LibrarySearchRow& row : groups[index].rows) keys.push_back(std::string(resultsRowKeyPrefix) + row.id);
  }
  return keys;
}

// Searches all groups, not just those in view, so a key stays good after scrolling. Returns false,
// with the entry untouched, once the key's group or row is gone.
bool LibrarySearchResultsView::accessibleEntry(const std::string& key, PaintedListEntry& entry) const {
  // Screen position of the content's origin: a viewport at y 300 scrolled by 40 gives 260, so
  // content at y 100 is at 360 on screen.
  const QPoint origin = viewport()->mapToGlobal(QPoint(0, -verticalScrollBar()->value()));
  const std::vector<LibrarySearchGroup>& groups = search_->groups().get();
  for (std::size_t index = 0; index < groups.size() && index < groupTops_.size(); ++index) {
    const LibrarySearchGroup& group = groups[index];
    if (key == resultsGroupKey(group)) {
      entry = {};
      entry.heading = true;
      entry.name = QString::fromStdString(L10n::Library::searchItemTitle(group.item, calendar_, locale_));
      if (group.item.appName && !group.item.appName->empty()) {
        entry.name += QStringLiteral(", ") + QString::fromStdString(*group.item.appName);
      }
      const double left = padding_ + pictureWidth + 12;
      entry.screenRect = QRectF(left + origin.x(), groupTops_[index] + origin.y(),
                                std::max(0.0, viewport()->width() - padding_ - left), headerHeight)
                             .toRect();
      return true;
    }
    for (const LibrarySearchRow& row : group.rows) {
      if (key != std::string(resultsRowKeyPrefix) + row.id) continue;
      entry = {};
      entry.name = QString::fromStdString(L10n::Library::searchRowLabel(row, calendar_, locale_));
      entry.selectable = true;
      // With nothing selected the optional is empty and equals no id.
      entry.selected = search_->selectedID().get() == row.id;
      if (const std::optional<QRectF> frame = rowFrame(row.id)) entry.screenRect = frame->translated(origin).toRect();
      return true;
    }
  }
  return false;
}

QStringList LibrarySearchResultsView::accessibleActions(const std::string& key) const {
  if (!key.starts_with(resultsRowKeyPrefix)) return {};
  return {QAccessibleActionInterface::pressAction()};
}

// The key is looked up again in the present groups, so a press on a row that has since gone does
// nothing. A row found takes the same onChoose_ as a mouse click.
void LibrarySearchResultsView::doAccessibleAction(const std::string& key, const QString& action) {
  if (action != QAccessibleActionInterface::pressAction() || !key.starts_with(resultsRowKeyPrefix)) return;
  for (const LibrarySearchGroup& group : search_->groups().get()) {
    for (const LibrarySearchRow& row : group.rows) {
      if (key != std::string(resultsRowKeyPrefix) + row.id) continue;
      // A copy: choosing may change the groups this row lives in.
      const LibrarySearchRow chosen = row;
      // Return straight after this call: the loops' references may no longer be valid.
      onChoose_(chosen);
      return;
    }
  }
}

}  // namespace quorvel
