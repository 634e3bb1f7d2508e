#include "ProductUI/Widgets/Library/LibraryGridAccessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QScrollBar>

#include "ProductUI/Models/Texts/LibraryWindowTexts.h"
#include "ProductUI/Models/Texts/TextLocale.h"
#include "ProductUI/Widgets/Library/LibraryGridView.h"

namespace quorvel {

namespace {

class LibraryCellAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  LibraryCellAccessible(LibraryGridView* grid, Uuid item) : grid_(grid), item_(item) {}

  bool isValid() const override { return grid_ && position().has_value(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return grid_ ? QAccessible::queryAccessibleInterface(grid_) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  void setText(QAccessible::Text, const QString&) override {}

  QString text(QAccessible::Text kind) const override {
    const LibraryItem* item = shownItem();
    if (!item) return {};
    const std::string locale = TextLocale::current();
    if (kind == QAccessible::Name) {
      return QString::fromStdString(L10n::Library::itemLabel(*item, grid_->model().calendar(), locale));
    }
    if (kind == QAccessible::Description) return QString::fromStdString(L10n::Library::itemHelp(*item, locale));
    return {};
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    state.selectable = true;
    state.selected = grid_ && grid_->model().isSelected(item_);
    state.invisible = !rect().isValid();
    return state;
  }

  QRect rect() const override {
    const std::optional<std::size_t> at = position();
    if (!at) return {};
    const std::optional<LibraryGridLayout::Frame> frame = grid_->layout().cellFrame(*at);
    if (!frame) return {};
    const QPoint origin = grid_->viewport()->mapToGlobal(QPoint(0, -grid_->verticalScrollBar()->value()));
    return QRectF(frame->x + origin.x(), frame->y + origin.y(), frame->width, frame->height).toRect();
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override {
    QStringList names;
    if (!grid_) return names;
    for (const LibraryAction action : grid_->gridActions()) names << actionName(action);
    return names;
  }

  // Selects the item, then runs the action on it.
  void doAction(const QString& name) override {
    if (!grid_) return;
    for (const LibraryAction action : grid_->gridActions()) {
      if (actionName(action) != name) continue;
      grid_->model().select(item_);
      grid_->model().perform(action);
      return;
    }
  }

  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  static QString actionName(LibraryAction action) {
    return QString::fromStdString(L10n::Library::action(action).resolved());
  }
  std::optional<std::size_t> position() const { return grid_ ? grid_->model().visibleIndex(item_) : std::nullopt; }
  const LibraryItem* shownItem() const {
    const std::optional<std::size_t> at = position();
    return at ? grid_->model().visible()[*at].get() : nullptr;
  }

  QPointer<LibraryGridView> grid_;
  Uuid item_;
};

class LibraryGridListAccessible final : public QAccessibleWidget {
 public:
  explicit LibraryGridListAccessible(LibraryGridView* grid) : QAccessibleWidget(grid, QAccessible::List), grid_(grid) {}

  int childCount() const override { return static_cast<int>(grid_->accessibleItems().size()); }

  QAccessibleInterface* child(int index) const override {
    const std::vector<Uuid> items = grid_->accessibleItems();
    if (index < 0 || index >= static_cast<int>(items.size())) return nullptr;
    const Uuid& id = items[static_cast<std::size_t>(index)];
    auto held = cells_.find(id);
    if (held == cells_.end()) {
      auto* cell = new LibraryCellAccessible(grid_, id);
      held = cells_.emplace(id, QAccessible::registerAccessibleInterface(cell)).first;
    }
    return QAccessible::accessibleInterface(held->second);
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    const std::vector<Uuid> items = grid_->accessibleItems();
    for (const auto& [id, handle] : cells_) {
      if (QAccessible::accessibleInterface(handle) != child) continue;
      const auto found = std::find(items.begin(), items.end(), id);
      return found == items.end() ? -1 : static_cast<int>(found - items.begin());
    }
    return -1;
  }

  ~LibraryGridListAccessible() override {
    for (const auto& [id, handle] : cells_) QAccessible::deleteAccessibleInterface(handle);
  }

 private:
  LibraryGridView* grid_;
  mutable std::unordered_map<Uuid, QAccessible::Id> cells_;
};

}  // namespace

QAccessibleInterface* libraryGridAccessible(const QString&, QObject* object) {
  if (auto* grid = dynamic_cast<LibraryGridView*>(object)) return new LibraryGridListAccessible(grid);
  return nullptr;
}

}  // namespace quorvel
