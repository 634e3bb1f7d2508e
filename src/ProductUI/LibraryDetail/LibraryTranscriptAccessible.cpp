/*
 * Gives assistive technologies a tree for a list that paints its rows itself. The factory wraps
 * the list view in a list interface, which makes a line interface when a child is first asked for
 * and keeps its id for later requests. A line interface holds no text or geometry: it asks the
 * view on each query, so scrolling and model changes need no update here.
 */
#include "ProductUI/LibraryDetail/LibraryTranscriptAccessible.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <map>

#include "ProductUI/LibraryDetail/LibraryTranscriptListView.h"
#include "ProductUI/Models/Detail/LibraryDetailTexts.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

namespace {

// Stands for one row, with no QObject behind it. It keeps a guarded list pointer and a row index,
// so it turns invalid when the list is destroyed or when the rows shrink below its index, and the
// queries that read a row test for that first.
class LibraryLineAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  LibraryLineAccessible(LibraryTranscriptListView* list, std::size_t line) : list_(list), line_(line) {}

  bool isValid() const override { return list_ && line_ < list_->rows().count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return list_ ? QAccessible::queryAccessibleInterface(list_) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::Button; }
  void setText(QAccessible::Text, const QString&) override {}

  QString text(QAccessible::Text kind) const override {
    if (kind != QAccessible::Name || !isValid()) return {};
    const std::optional<LocalizedText> label = list_->lineLabel(line_);
    return label ? shown(*label) : QString();
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    // The row's rectangle is in viewport coordinates, so a line scrolled out of view does not
    // intersect and is reported invisible. The validity test has to come first, since list_ may be
    // null.
    state.invisible = !isValid() || !list_->rowRect(line_).intersects(list_->viewport()->rect());
    return state;
  }

  QRect rect() const override {
    if (!isValid()) return {};
    const QRect row = list_->rowRect(line_);
    return QRect(list_->viewport()->mapToGlobal(row.topLeft()), row.size());
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // Qt finds a line's actions through this cast; without it the press would not be offered.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }

  void doAction(const QString& name) override {
    if (name == QAccessibleActionInterface::pressAction() && isValid()) list_->seekToLine(line_);
  }

  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<LibraryTranscriptListView> list_;
  std::size_t line_;
};

// Owns the line interfaces through their ids in Qt's accessibility cache. An entry stays after the
// rows shrink and becomes valid again if the row comes back.
class LibraryLineListAccessible final : public QAccessibleWidget {
 public:
  explicit LibraryLineListAccessible(LibraryTranscriptListView* list)
      : QAccessibleWidget(list, QAccessible::List), list_(list) {}

  ~LibraryLineListAccessible() override {
    // The lines have no QObject whose destruction would drop them from the cache, so they are
    // deleted here by id.
    for (const auto& [line, handle] : lines_) QAccessible::deleteAccessibleInterface(handle);
  }

  // The scroll bar stays out: the lines are the list's children.
  int childCount() const override { return static_cast<int>(list_->rows().count()); }

  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    const auto line = static_cast<std::size_t>(index);
    auto held = lines_.find(line);
    if (held == lines_.end()) {
      // Registering once and keeping the id gives repeated requests for a row the same interface.
      held =
          lines_.emplace(line, QAccessible::registerAccessibleInterface(new LibraryLineAccessible(list_, line))).first;
    }
    return QAccessible::accessibleInterface(held->second);
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    for (const auto& [line, handle] : lines_) {
      if (QAccessible::accessibleInterface(handle) == child) {
        // A line already handed out may lie past the end by now; it then counts as no child.
        return line < list_->rows().count() ? static_cast<int>(line) : -1;
      }
    }
    return -1;
  }

 private:
  LibraryTranscriptListView* list_;
  mutable std::map<std::size_t, QAccessible::Id> lines_;
};

}  // namespace

QAccessibleInterface* libraryTranscriptAccessible(const QString&, QObject* object) {
  // Qt asks a factory about objects of other classes too; null lets it go on to the next factory.
  if (auto* list = dynamic_cast<LibraryTranscriptListView*>(object)) return new LibraryLineListAccessible(list);
  return nullptr;
}

}  // namespace quorvel
