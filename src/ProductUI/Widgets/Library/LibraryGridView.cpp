/*
 * Paints the model's items as a scrolling grid and turns keys, presses, drags and the context menu
 * into calls on that model. New sections or a resize run relayout, which rebuilds the layout and
 * scroll range and then limits picture and time state to the rows near the view; a scroll runs
 * only that last step. Painting and hit tests share one layout, whose coordinates differ from the
 * viewport's by the scroll bar's value. Input changes the selection in the model, and an observer
 * asks for the repaint. A drag readies its files in a coroutine that may outlive the widget.
 */
#include "ProductUI/Widgets/Library/LibraryGridView.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include "ProductUI/Models/Library/LibraryWindowTexts.h"
#include "ProductUI/Models/Texts/TextLocale.h"
#include "ProductUI/Widgets/Library/LibraryItemCellView.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/TextStyle.h"

namespace quorvel {

namespace {

// Context-menu groups; a separator parts neighbours of different groups.
int gridMenuGroup(LibraryAction action) {
  switch (action) {
    case LibraryAction::open:
    case LibraryAction::quickLook:
      return 0;
    case LibraryAction::annotate:
    case LibraryAction::exportItem:
      return 1;
    case LibraryAction::copy:
    case LibraryAction::showInFinder:
      return 2;
    case LibraryAction::moveToTrash:
      return 3;
  }
  return 3;
}

QFont gridHeaderFont() { return textFont(TextStyle::headline); }

}  // namespace

LibraryGridView::LibraryGridView(Executor& mainExecutor, std::shared_ptr<LibraryWindowModel> model,
                                 std::shared_ptr<LibraryThumbnailCache> thumbnails, bool opensDetail, QWidget* parent)
    : QAbstractScrollArea(parent),
      main_(mainExecutor),
      model_(std::move(model)),
      opensDetail_(opensDetail),
      locale_(TextLocale::current()),
      pictures_(mainExecutor, std::move(thumbnails), [this] {
        // Shows the kept cells to pictures_ again, then repaints, since a cell draws whatever
        // picture() returns at that moment.
        followShownCells();
        viewport()->update();
      }) {
  installPaintedListAccessible();
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setAccessibleName(QString::fromStdString(L10n::Library::gridLabel().resolved()));
  // Without tracking, move events arrive only while a button is held, which is all that
  // mouseMoveEvent needs for drags.
  viewport()->setMouseTracking(false);
  viewport()->setAutoFillBackground(false);
  // The sections decide the geometry, so a change lays out again; a changed selection only alters
  // how cells are drawn, so a repaint is enough.
  tokens_.push_back(model_->sections().observe([this] { relayout(); }));
  tokens_.push_back(model_->selectedIDs().observe([this] { viewport()->update(); }));
  relayout();
}

LibraryGridView::~LibraryGridView() = default;

// The new layout_ has to be in place before setRange. Shorter content can pull the scroll value
// back into range, and that change calls scrollContentsBy, which already reads layout_.
void LibraryGridView::relayout() {
  const double width = viewport()->width();
  layout_ =
      LibraryGridLayout(model_->sections().get(), width,
                        {std::ceil(QFontMetricsF(gridHeaderFont()).height()), LibraryItemCellView::captionHeight()});
  // Content 1250 high in a viewport 800 high gives a range of 0 to 450. Content that fits gives 0
  // to 0, and the as-needed policy then hides the bar.
  const int extent = static_cast<int>(std::ceil(layout_.contentHeight()));
  verticalScrollBar()->setRange(0, std::max(0, extent - viewport()->height()));
  verticalScrollBar()->setPageStep(viewport()->height());
  // About a quarter of a cell per step: a cell height of 200 gives 51. The added 1 keeps the step
  // above zero when the height is under 4.
  verticalScrollBar()->setSingleStep(static_cast<int>(layout_.cellHeight() / 4) + 1);
  followShownCells();
  viewport()->update();
}

// Hands the items near the view to pictures_ and rebuilds times_ for the same items. A worded time
// is taken over only if its item's createdAt is unchanged; otherwise it is worded anew.
void LibraryGridView::followShownCells() {
  const double offset = verticalScrollBar()->value();
  const double height = viewport()->height();
  // At offset 1000 and height 600 the range is 400 to 2200 while 1000 to 1600 is visible. The row
  // pair is half open: last itself is not included.
  const auto [first, last] = layout_.rowsMeeting(offset - height, offset + 2 * height);
  std::vector<const LibraryItem*> shown;
  const std::vector<SharedLibraryItem>& visible = model_->visible();
  for (std::size_t row = first; row < last; ++row) {
    const LibraryGridRow& gridRow = layout_.rows()[row];
    // The layout was built from an earlier reading of the model, so its positions are checked
    // against the list as it is now.
    for (std::size_t position = gridRow.begin; position < gridRow.end && position < visible.size(); ++position) {
      shown.push_back(visible[position].get());
    }
  }
  pictures_.show(shown);
  std::unordered_map<Uuid, WordedTime> times;
  times.reserve(shown.size());
  for (const LibraryItem* item : shown) {
    const auto held = times_.find(item->id);
    const bool current = held != times_.end() && held->second.at == item->createdAt;
    times.emplace(item->id, current ? held->second
                                    : WordedTime{item->createdAt,
                                                 LibraryItemCellView::timeText(*item, model_->calendar(), locale_)});
  }
  times_ = std::move(times);
  // By now times_ holds just the items near the view, so its keys decide which scaled pictures
  // stay. This must come after the assignment above.
  std::erase_if(scaled_, [&times_ = times_](const auto& entry) { return !times_.contains(entry.first); });
}

// A missing or null picture is returned as pictures_ gave it. For any other, the result is a copy
// scaled to the cell's device pixels, made once and kept in scaled_.
std::optional<QImage> LibraryGridView::scaledPicture(const LibraryItem& item, const QRectF& cellFrame) {
  std::optional<QImage> picture = pictures_.picture(item);
  if (!picture || picture->isNull()) return picture;
  const double ratio = devicePixelRatioF();
  // A place of 160 by 120 at a pixel ratio of 2 asks for a 320 by 240 image.
  const QSize size = (LibraryItemCellView::pictureFrame(cellFrame, QSizeF(picture->size())).size() * ratio).toSize();
  if (size.isEmpty()) return picture;
  ScaledPicture& held = scaled_[item.id];
  // The cache key changes with the image's content, the size with the column width or the screen's
  // ratio; either calls for a new scaling. A fresh entry has an invalid QSize, which cannot equal
  // the non-empty size, so the first call always scales.
  if (held.source != picture->cacheKey() || held.size != size) {
    // pictureFrame has already kept the proportions, so the aspect ratio can be ignored to fill
    // the rounded size exactly.
    held = {picture->cacheKey(), size, picture->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)};
    // With the ratio set, the image measures its place in logical units, which lets
    // LibraryItemCellView::paint draw it without scaling again.
    held.scaled.setDevicePixelRatio(ratio);
  }
  return held.scaled;
}

// Gives null past the end of the visible list. The pointer is borrowed from the model's list;
// pressAt and startDrag carry the item's id onward, not the pointer.
const LibraryItem* LibraryGridView::itemAtPosition(std::size_t position) const {
  const std::vector<SharedLibraryItem>& visible = model_->visible();
  return position < visible.size() ? visible[position].get() : nullptr;
}

// Adds the scroll offset to get layout coordinates: a point at y 50 with the bar at 400 looks up
// 450. paintEvent subtracts the same offset. There is no horizontal scrolling, so x stays as it
// is.
std::optional<std::size_t> LibraryGridView::positionAt(const QPoint& viewportPoint) const {
  return layout_.itemAt(viewportPoint.x(), viewportPoint.y() + verticalScrollBar()->value());
}

void LibraryGridView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), Palette::color(Palette::Token::window));
  const double offset = verticalScrollBar()->value();
  const auto [first, last] = layout_.rowsMeeting(offset, offset + viewport()->height());
  const std::vector<LibrarySection>& sections = model_->sections().get();
  const Calendar& calendar = model_->calendar();
  const double width = viewport()->width();
  for (std::size_t row = first; row < last; ++row) {
    const LibraryGridRow& gridRow = layout_.rows()[row];
    const double top = layout_.rowTop(row) - offset;
    if (gridRow.kind == LibraryGridRow::Kind::day) {
      // Guards against a layout whose section number no longer exists in the model's current list.
      if (gridRow.section >= sections.size()) continue;
      const QString title =
          QString::fromStdString(L10n::Library::dayTitle(sections[gridRow.section].title, calendar, locale_));
      const QFont font = gridHeaderFont();
      painter.setFont(font);
      painter.setPen(Palette::color(Palette::Token::textPrimary));
      // The title starts 6 further in than the grid's inset and ends 6 earlier, hence the 12. The
      // lower bound of 0 keeps a very narrow viewport from giving a negative width.
      const QRectF area(LibraryGridLayout::inset + 6, top + LibraryGridLayout::headerSpaceAbove,
                        std::max(0.0, width - 2 * LibraryGridLayout::inset - 12),
                        layout_.rowHeight(row) - LibraryGridLayout::headerSpaceAbove);
      painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(font).elidedText(title, Qt::ElideRight, area.width()));
      continue;
    }
    for (std::size_t position = gridRow.begin; position < gridRow.end; ++position) {
      const LibraryItem* item = itemAtPosition(position);
      const std::optional<LibraryGridLayout::Frame> frame = layout_.cellFrame(position);
      if (!item || !frame) continue;
      const auto time = times_.find(item->id);
      // The kept text is used only if it was worded for this very createdAt; otherwise the time is
      // worded on the spot, so a cell never shows an outdated one.
      const bool worded = time != times_.end() && time->second.at == item->createdAt;
      const QRectF cellFrame(frame->x, frame->y - offset, frame->width, frame->height);
      LibraryItemCellView::paint(
          painter, cellFrame, *item, model_->isSelected(item->id), scaledPicture(*item, cellFrame),
          worded ? time->second.text : LibraryItemCellView::timeText(*item, calendar, locale_), locale_);
    }
  }
}

void LibraryGridView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  relayout();
}

// No child widgets need moving: cells are placed from the scroll bar's value, so a repaint is the
// whole scroll. The kept cells are updated first, so that the paint finds their times ready.
void LibraryGridView::scrollContentsBy(int, int) {
  followShownCells();
  viewport()->update();
}

std::vector<LibraryAction> LibraryGridView::gridActions() const {
  std::vector<LibraryAction> actions = model_->actions();
  if (!opensDetail_) std::erase(actions, LibraryAction::open);
  return actions;
}

// An entry without a function stands for a separator, and contextMenuEvent tells the two apart by
// that.
std::vector<LibraryMenuEntry> LibraryGridView::selectionMenu() const {
  std::vector<LibraryMenuEntry> entries;
  const std::vector<LibraryAction> actions = gridActions();
  // The entries hold the model weakly, so keeping them does not prolong its life, and a choice
  // made after it is gone does nothing.
  const std::weak_ptr<LibraryWindowModel> model = model_;
  for (std::size_t index = 0; index < actions.size(); ++index) {
    const LibraryAction action = actions[index];
    // Only neighbours are compared, so the order of the model's actions matters. Open, copy and
    // moveToTrash are groups 0, 2 and 3 and get two separators; the index test keeps one from
    // leading the list.
    if (index > 0 && gridMenuGroup(actions[index - 1]) != gridMenuGroup(action)) entries.push_back({});
    entries.push_back(
        {L10n::Library::action(action).inLocale(locale_).resolved(), model_->isEnabled(action), [model, action] {
           if (const auto held = model.lock()) held->perform(action);
         }});
  }
  return entries;
}

std::optional<Uuid> LibraryGridView::run(const LibraryGridCommand& command) {
  switch (command.kind) {
    case LibraryGridCommand::Kind::move:
      // The column count comes from the layout because it depends on the viewport's width.
      return model_->move(command.move, layout_.columnCount(), command.extending);
    case LibraryGridCommand::Kind::action: {
      // Open is handled ahead of the check against gridActions(), which leaves it out when there
      // is no detail view; Return must still bring up the quick preview then. Other actions that
      // are not offered are dropped.
      if (command.action == LibraryAction::open) {
        model_->perform(opensDetail_ ? LibraryAction::open : LibraryAction::quickLook);
      } else if (const std::vector<LibraryAction> offered = gridActions();
                 std::ranges::find(offered, command.action) != offered.end()) {
        model_->perform(command.action);
      }
      return std::nullopt;
    }
    case LibraryGridCommand::Kind::selectAll:
      model_->selectAll();
      return std::nullopt;
    case LibraryGridCommand::Kind::clearSelection:
      model_->clearSelection();
      return std::nullopt;
  }
  return std::nullopt;
}

// Does nothing for an item that is not among the visible ones or has no row in the layout.
void LibraryGridView::scrollToItem(const Uuid& item) {
  const std::optional<std::size_t> position = model_->visibleIndex(item);
  if (!position) return;
  const std::optional<std::size_t> row = layout_.rowHolding(*position);
  if (!row) return;
  const double target = layout_.leastScroll(*row, verticalScrollBar()->value(), viewport()->height());
  // setValue bounds the target to the scroll range, and a changed value leads to scrollContentsBy,
  // so no repaint is asked for here.
  verticalScrollBar()->setValue(static_cast<int>(std::lround(target)));
}

void LibraryGridView::keyPressEvent(QKeyEvent* event) {
  const std::optional<LibraryGridCommand> command = LibraryGridCommand::fromKey(event->key(), event->modifiers());
  if (!command) {
    // Keys without a command, such as Page Up and Page Down, scroll through the base class.
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  // Accepted ahead of the repeat check, so a held Backspace is used up here and neither reaches
  // the parent nor runs the trash action again.
  event->accept();
  // Held arrows keep moving; any other held key acts once.
  if (event->isAutoRepeat() && command->kind != LibraryGridCommand::Kind::move) return;
  if (const std::optional<Uuid> moved = run(*command)) scrollToItem(*moved);
}

// Applies a press the tracker has already judged. It comes from pressAt when the button goes down,
// or from mouseReleaseEvent when the tracker held its answer back until the release.
void LibraryGridView::pressCell(LibraryPointerTracker::Press press, const Uuid& item) {
  setFocus(Qt::MouseFocusReason);
  switch (press) {
    case LibraryPointerTracker::Press::select:
      model_->select(item);
      break;
    case LibraryPointerTracker::Press::toggle:
      model_->toggle(item);
      break;
    case LibraryPointerTracker::Press::extend:
      model_->extendSelection(item);
      break;
    case LibraryPointerTracker::Press::open:
      // perform takes no item, so the selection has to be set before it.
      model_->select(item);
      model_->perform(opensDetail_ ? LibraryAction::open : LibraryAction::quickLook);
      break;
    case LibraryPointerTracker::Press::context:
      // A right click inside the selection keeps it, so the menu acts on all of it.
      if (!model_->isSelected(item)) model_->select(item);
      break;
  }
}

void LibraryGridView::pressBackground(LibraryPointerTracker::Press press) {
  setFocus(Qt::MouseFocusReason);
  if (press != LibraryPointerTracker::Press::context) model_->clearSelection();
}

void LibraryGridView::pressAt(const QPoint& viewportPoint, std::optional<LibraryPointerTracker::Press> press) {
  const std::optional<std::size_t> position = positionAt(viewportPoint);
  const LibraryItem* item = position ? itemAtPosition(*position) : nullptr;
  // Set before the early return: a press without an immediate answer may still become a drag or a
  // click on release, and both need its item. A press on the background clears it, so an earlier
  // item cannot be dragged.
  pressedItem_ = item ? std::optional<Uuid>(item->id) : std::nullopt;
  if (!press) return;
  if (item) {
    pressCell(*press, item->id);
  } else {
    pressBackground(*press);
  }
}

void LibraryGridView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  const QPoint point = event->position().toPoint();
  const std::optional<std::size_t> position = positionAt(point);
  const LibraryItem* item = position ? itemAtPosition(*position) : nullptr;
  // Read before the tracker's answer is applied, since it must describe the selection as the press
  // found it.
  const bool onSelected = item && model_->isSelected(item->id);
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  // Qt sends a double click as press, release, double click, release, so the first click has
  // already been handled as a single one.
  const int clicks = event->type() == QEvent::MouseButtonDblClick ? 2 : 1;
  pressAt(point, tracker_.down(point.x(), point.y(), modifiers.testFlag(Qt::ControlModifier),
                               modifiers.testFlag(Qt::ShiftModifier), clicks, onSelected));
}

void LibraryGridView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void LibraryGridView::mouseMoveEvent(QMouseEvent* event) {
  const QPointF point = event->position();
  if (pressedItem_ && tracker_.moved(point.x(), point.y())) startDrag();
}

void LibraryGridView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // up() comes before the test of pressedItem_, so the tracker hears of every left release, also
  // after a press on the background. Its answer applies to the item that was pressed, not to the
  // one now under the pointer.
  if (const std::optional<LibraryPointerTracker::Press> held = tracker_.up(); held && pressedItem_) {
    pressCell(*held, *pressedItem_);
  }
}

void LibraryGridView::startDrag() {
  // One preparation at a time: further moves during the wait end here until prepareDrag resets the
  // flag.
  if (preparingDrag_ || !pressedItem_) return;
  // The item is looked up again by its id, because the list may have changed since the press.
  const std::optional<std::size_t> position = model_->visibleIndex(*pressedItem_);
  const LibraryItem* item = position ? itemAtPosition(*position) : nullptr;
  if (!item) return;
  // Only a picture the cache already holds: a drag never starts a load.
  const std::optional<LibraryThumbnail> held = pictures_.cache()->cached(*item, LibraryItemCellView::pictureSize);
  const std::optional<LibraryGridLayout::Frame> frame = layout_.cellFrame(*position);
  const QRectF bounds =
      frame ? QRectF(frame->x, frame->y - verticalScrollBar()->value(), frame->width, frame->height) : QRectF();
  preparingDrag_ = true;
  // The id, picture and bounds go by value into the coroutine's frame, so nothing there points
  // into the grid or the model's list.
  spawn(main_, prepareDrag(QPointer<LibraryGridView>(this), model_, item->id, held ? held->image : QImage(), bounds));
}

// Static, because the grid may be destroyed during the wait. The QPointer then turns null, while
// the shared pointer keeps the model alive to discard the files.
Task<void> LibraryGridView::prepareDrag(QPointer<LibraryGridView> grid, std::shared_ptr<LibraryWindowModel> model,
                                        Uuid item, QImage picture, QRectF bounds) {
  const std::vector<std::filesystem::path> files =
      (co_await model->dragFiles(item)).value_or(std::vector<std::filesystem::path>{});
  // Reset whether or not files came; otherwise startDrag would refuse every later drag.
  if (grid) grid->preparingDrag_ = false;
  if (grid && grid->tracker_.isPressed() && !files.empty()) {
    grid->dragStarter_(*grid, files, picture, libraryDragFrame(picture, bounds));
    co_return;
  }
  // The button came up, or the grid went, before the files were ready.
  if (!files.empty()) model->discardDragFiles(files);
}

void LibraryGridView::contextMenuEvent(QContextMenuEvent* event) {
  // Settles the selection first, so that the menu's entries and their enabled states are worked
  // out for the clicked item.
  pressAt(event->pos(), LibraryPointerTracker::Press::context);
  if (!pressedItem_) return;
  const std::vector<LibraryMenuEntry> entries = selectionMenu();
  // Also true for an empty list, so no menu without a real entry opens.
  if (std::ranges::none_of(entries, [](const LibraryMenuEntry& entry) { return bool(entry.action); })) return;
  // popup returns at once, so the menu must outlive this call. It deletes itself on closing, or
  // goes with the grid as its child.
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const LibraryMenuEntry& entry : entries) {
    if (!entry.action) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(QString::fromStdString(entry.title));
    action->setEnabled(entry.isEnabled);
    connect(action, &QAction::triggered, menu, entry.action);
  }
  menu->popup(event->globalPos());
}

bool LibraryGridView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const std::optional<std::size_t> position = positionAt(help->pos());
    if (const LibraryItem* item = position ? itemAtPosition(*position) : nullptr) {
      // Plain text: file names come from outside.
      const QString text = QString::fromStdString(L10n::Library::itemHelp(*item, locale_)).toHtmlEscaped();
      // Escaping makes an ampersand or angle bracket in a name appear as typed. The pre style
      // keeps line breaks and runs of spaces and stops wrapping.
      QToolTip::showText(help->globalPos(), QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text), this);
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace quorvel
