// The library grid's answers to assistive technologies: it draws no widget per cell, so its day headers
// and cells in view are told as the entries of a painted list.
#include <QScrollBar>

#include "ProductUI/Models/Library/LibraryWindowTexts.h"
#include "ProductUI/Models/Texts/TextLocale.h"
#include "ProductUI/Widgets/Library/LibraryGridView.h"

namespace quorvel {

namespace {

// Tells day keys from item keys, which are bare UUID texts and cannot begin like this.
constexpr std::string_view gridDayKeyPrefix = "day:";

// Made from the day rather than the section's index, so a header keeps its key when sections are
// added or removed before it. A day count of 20000 gives "day:20000".
std::string gridDayKey(const LibrarySection& section) {
  return std::string(gridDayKeyPrefix) + std::to_string(section.day.time_since_epoch().count());
}

QString gridActionName(LibraryAction action) {
  return QString::fromStdString(L10n::Library::action(action).resolved());
}

}  // namespace

// Lists the keys in the grid's row order, each header ahead of its cells. Rows partly in view
// count too: scrolled to 300 in a viewport 600 high, it asks for the rows that meet 300 to 900. A
// section or item the model no longer has is passed over.
std::vector<std::string> LibraryGridView::accessibleKeys() const {
  const double offset = verticalScrollBar()->value();
  const auto [first, last] = layout_.rowsMeeting(offset, offset + viewport()->height());
  const std::vector<LibrarySection>& sections = model_->sections().get();
  std::vector<std::string> keys;
  for (std::size_t row = first; row < last; ++row) {
    const LibraryGridRow& gridRow = layout_.rows()[row];
    if (gridRow.kind == LibraryGridRow::Kind::day) {
      if (gridRow.section < sections.size()) keys.push_back(gridDayKey(sections[gridRow.section]));
      continue;
    }
    for (std::size_t position = gridRow.begin; position < gridRow.end; ++position) {
      if (const LibraryItem* item = itemAtPosition(position)) keys.push_back(item->id.text());
    }
  }
  return keys;
}

// Looks the key up again in the model at each call, since the grid may have changed after the key
// was given out. It answers false, with `entry` untouched, when the day or item is gone. A key
// that has scrolled out of view is still answered, with a rectangle outside the viewport.
bool LibraryGridView::accessibleEntry(const std::string& key, PaintedListEntry& entry) const {
  // The screen position of the content's top left corner: with the viewport at screen y 200 and
  // scrolled by 500 it is -300, so a cell at content y 600 is told at 300.
  const QPoint origin = viewport()->mapToGlobal(QPoint(0, -verticalScrollBar()->value()));
  const auto onScreen = [&](double x, double y, double width, double height) {
    return QRectF(x + origin.x(), y + origin.y(), width, height).toRect();
  };
  if (key.starts_with(gridDayKeyPrefix)) {
    const std::vector<LibrarySection>& sections = model_->sections().get();
    const auto section = std::find_if(sections.begin(), sections.end(),
                                      [&key](const LibrarySection& each) { return gridDayKey(each) == key; });
    if (section == sections.end()) return false;
    entry = {};
    entry.heading = true;
    entry.name = QString::fromStdString(L10n::Library::dayTitle(section->title, model_->calendar(), locale_));
    // A day's header is the row just above its first cells.
    const std::optional<std::size_t> cells = layout_.rowHolding(section->begin);
    // Row 0 has no row above it, and subtracting from it would wrap around. Without a header row
    // the entry keeps its name but gets no rectangle.
    if (cells && *cells > 0) {
      const std::size_t header = *cells - 1;
      entry.screenRect =
          onScreen(LibraryGridLayout::inset, layout_.rowTop(header),
                   std::max(0.0, viewport()->width() - 2 * LibraryGridLayout::inset), layout_.rowHeight(header));
    }
    return true;
  }
  // Each step needs the one before: the key has to parse, the item has to be among the visible
  // ones, and its position has to hold an item.
  const Expected<Uuid, UuidError> id = Uuid::parse(key);
  const std::optional<std::size_t> position = id ? model_->visibleIndex(*id) : std::nullopt;
  const LibraryItem* item = position ? itemAtPosition(*position) : nullptr;
  if (!item) return false;
  entry = {};
  entry.name = QString::fromStdString(L10n::Library::itemLabel(*item, model_->calendar(), locale_));
  entry.description = QString::fromStdString(L10n::Library::itemHelp(*item, locale_));
  entry.selectable = true;
  entry.selected = model_->isSelected(item->id);
  if (const std::optional<LibraryGridLayout::Frame> frame = layout_.cellFrame(*position)) {
    entry.screenRect = onScreen(frame->x, frame->y, frame->width, frame->height);
  }
  return true;
}

// The names are also what doAccessibleAction gets back, so both build them with gridActionName; a
// name made in another way would match nothing there.
QStringList LibraryGridView::accessibleActions(const std::string& key) const {
  QStringList names;
  if (key.starts_with(gridDayKeyPrefix)) return names;
  for (const LibraryAction action : gridActions()) names << gridActionName(action);
  return names;
}

// Selects the item, then runs the action on it.
void LibraryGridView::doAccessibleAction(const std::string& key, const QString& name) {
  const Expected<Uuid, UuidError> id = Uuid::parse(key);
  // A day key does not parse as a UUID and ends here, as does an item that has been removed or
  // hidden by the filter since its actions were read out.
  if (!id || !model_->visibleIndex(*id)) return;
  for (const LibraryAction action : gridActions()) {
    if (gridActionName(action) != name) continue;
    // Has to come first, because perform() is given no item and works on the model's selection.
    model_->select(*id);
    model_->perform(action);
    return;
  }
}

}  // namespace quorvel
