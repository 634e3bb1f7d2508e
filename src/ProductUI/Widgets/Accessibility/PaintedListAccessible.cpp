/*
 * Gives Qt's accessibility layer a list with one child per entry for a widget that paints its
 * entries itself. The factory accepts a widget that is also a PaintedListSource and wraps it in a
 * list interface, which makes an entry interface when a child is first asked for and keeps its
 * registered id by key. An entry stores its key but none of the entry's data, so each answer comes
 * from a new query to the source. The list interface deletes the entry interfaces when it is
 * destroyed.
 */
#include "ProductUI/Widgets/Accessibility/PaintedListAccessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <unordered_map>

namespace quorvel {

namespace {

// There is no QObject behind an entry, so no object's end removes this interface; the list's
// destructor does. view_ and source_ come from the same object, so view_ must be tested before
// source_ is used: the QPointer turns null when the widget dies, while the raw source pointer does
// not.
class PaintedEntryAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  PaintedEntryAccessible(QWidget* view, PaintedListSource* source, std::string key)
      : view_(view), source_(source), key_(std::move(key)) {}

  bool isValid() const override {
    PaintedListEntry entry;
    return view_ && source_->accessibleEntry(key_, entry);
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return view_ ? QAccessible::queryAccessibleInterface(view_) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  void setText(QAccessible::Text, const QString&) override {}

  QAccessible::Role role() const override {
    PaintedListEntry entry;
    // An entry that is gone still needs some role, so it answers as a plain item.
    if (!current(entry)) return QAccessible::ListItem;
    return entry.heading ? QAccessible::Heading : QAccessible::ListItem;
  }

  QString text(QAccessible::Text kind) const override {
    PaintedListEntry entry;
    if (!current(entry)) return {};
    if (kind == QAccessible::Name) return entry.name;
    if (kind == QAccessible::Description) return entry.description;
    return {};
  }

  QAccessible::State state() const override {
    PaintedListEntry entry;
    QAccessible::State state;
    if (!current(entry)) {
      state.invisible = true;
      return state;
    }
    state.selectable = entry.selectable;
    state.selected = entry.selected;
    // An entry that exists but is scrolled out has an empty rectangle and reads as invisible, like
    // one that is gone.
    state.invisible = entry.screenRect.isEmpty();
    return state;
  }

  QRect rect() const override {
    PaintedListEntry entry;
    return current(entry) ? entry.screenRect : QRect();
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast matters because the class has two bases: the caller reads the void pointer as a
    // QAccessibleActionInterface, whose part does not start where the object does.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  QStringList actionNames() const override { return view_ ? source_->accessibleActions(key_) : QStringList(); }
  void doAction(const QString& name) override {
    if (view_) source_->doAccessibleAction(key_, name);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  bool current(PaintedListEntry& entry) const { return view_ && source_->accessibleEntry(key_, entry); }

  QPointer<QWidget> view_;
  PaintedListSource* source_;
  std::string key_;
};

class PaintedListViewAccessible final : public QAccessibleWidget {
 public:
  PaintedListViewAccessible(QWidget* view, PaintedListSource* source)
      : QAccessibleWidget(view, QAccessible::List), source_(source) {}
  ~PaintedListViewAccessible() override {
    for (const auto& [key, handle] : entries_) QAccessible::deleteAccessibleInterface(handle);
  }
  PaintedListViewAccessible(const PaintedListViewAccessible&) = delete;
  PaintedListViewAccessible& operator=(const PaintedListViewAccessible&) = delete;

  int childCount() const override { return static_cast<int>(source_->accessibleKeys().size()); }

  // The index counts the entries now in view, while the interface belongs to the key. With keys a,
  // b, c in view child(1) is b; after a scroll to b, c, d child(0) returns that same interface.
  QAccessibleInterface* child(int index) const override {
    const std::vector<std::string> keys = source_->accessibleKeys();
    if (index < 0 || index >= static_cast<int>(keys.size())) return nullptr;
    const std::string& key = keys[static_cast<std::size_t>(index)];
    auto held = entries_.find(key);
    if (held == entries_.end()) {
      auto* entry = new PaintedEntryAccessible(widget(), source_, key);
      held = entries_.emplace(key, QAccessible::registerAccessibleInterface(entry)).first;
    }
    return QAccessible::accessibleInterface(held->second);
  }

  // Looks the interface up by its pointer to get the key, then the key's place in view. An entry
  // made earlier but now out of view gives -1, as does a foreign interface.
  int indexOfChild(const QAccessibleInterface* child) const override {
    const std::vector<std::string> keys = source_->accessibleKeys();
    for (const auto& [key, handle] : entries_) {
      if (QAccessible::accessibleInterface(handle) != child) continue;
      const auto found = std::find(keys.begin(), keys.end(), key);
      return found == keys.end() ? -1 : static_cast<int>(found - keys.begin());
    }
    return -1;
  }

 private:
  PaintedListSource* source_;
  mutable std::unordered_map<std::string, QAccessible::Id> entries_;
};

}  // namespace

QAccessibleInterface* paintedListAccessible(const QString&, QObject* object) {
  auto* view = qobject_cast<QWidget*>(object);
  auto* source = dynamic_cast<PaintedListSource*>(object);
  // Null tells Qt that this factory does not handle the object, so that it can ask others.
  if (view == nullptr || source == nullptr) return nullptr;
  return new PaintedListViewAccessible(view, source);
}

void installPaintedListAccessible() {
  // The initialiser of a local static runs on the first call, so later calls do nothing.
  static const bool installed = [] {
    QAccessible::installFactory(paintedListAccessible);
    return true;
  }();
  (void)installed;
}

}  // namespace quorvel
