/*
 * Puts the markup canvas in a scroll area and makes the pair one element for assistive
 * technologies. The constructor registers a factory with Qt, which from then on supplies the
 * accessible object for a scroll area of this class. That object stores nothing of its own: it
 * reads the canvas's state and the child widgets afresh at each query. Size flows the other way,
 * from the viewport's resize to the canvas, which works out its own size from it.
 */
#include "ProductUI/Widgets/Markup/MarkupCanvasScrollArea.h"

#include <QAccessibleWidget>
#include <QEvent>

#include <algorithm>
#include <utility>
#include <vector>

#include "ProductUI/Models/Markup/MarkupTexts.h"
#include "ProductUI/Widgets/Markup/MarkupCanvasView.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

// The scroll area is the canvas's one element. The painted canvas, and the viewport that holds it, are
// left out of the tree; what the canvas holds (the text being typed) stands directly in the scroll area,
// after its scroll bars.
class MarkupCanvasAccessible final : public QAccessibleWidget {
 public:
  explicit MarkupCanvasAccessible(MarkupCanvasScrollArea* area) : QAccessibleWidget(area, QAccessible::Graphic) {}

  int childCount() const override { return static_cast<int>(shownChildren().size()); }

  // An index counts within the list as it is at this call, so it may mean another widget once one
  // is added or hidden. An index outside the list gives null.
  QAccessibleInterface* child(int index) const override {
    const std::vector<QWidget*> children = shownChildren();
    if (index < 0 || static_cast<std::size_t>(index) >= children.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(children[static_cast<std::size_t>(index)]);
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    const std::vector<QWidget*> children = shownChildren();
    const auto found = std::ranges::find(children, child->object());
    return found == children.end() ? -1 : static_cast<int>(found - children.begin());
  }

  QString text(QAccessible::Text kind) const override {
    const auto* area = static_cast<const MarkupCanvasScrollArea*>(widget());
    switch (kind) {
      // While the canvas holds no state, the value is an empty string.
      case QAccessible::Value: {
        const std::optional<MarkupCanvasState>& state = area->canvas()->state();
        return state ? QString::fromStdString(state->summary) : QString();
      }
      case QAccessible::Help:
        return area->accessibleDescription();
      default:
        return QAccessibleWidget::text(kind);
    }
  }

 private:
  std::vector<QWidget*> shownChildren() const {
    const auto* area = static_cast<const MarkupCanvasScrollArea*>(widget());
    std::vector<QWidget*> children;
    for (QObject* object : area->children()) {
      auto* child = qobject_cast<QWidget*>(object);
      // The canvas is the viewport's child, so leaving out the viewport leaves out both.
      if (child != nullptr && !child->isWindow() && child != area->viewport()) children.push_back(child);
    }
    // A text entry that has just ended may linger hidden until it is deleted.
    for (QObject* object : area->canvas()->children()) {
      auto* child = qobject_cast<QWidget*>(object);
      if (child != nullptr && !child->isWindow() && !child->isHidden()) children.push_back(child);
    }
    return children;
  }
};

// Qt may ask about an object of another class; null tells it that this factory has nothing for it.
QAccessibleInterface* markupCanvasAccessible(const QString&, QObject* object) {
  auto* area = dynamic_cast<MarkupCanvasScrollArea*>(object);
  return area != nullptr ? new MarkupCanvasAccessible(area) : nullptr;
}

}  // namespace

MarkupCanvasScrollArea::MarkupCanvasScrollArea(Executor& mainExecutor, std::shared_ptr<MarkupWindowModel> model,
                                               QWidget* parent)
    : QScrollArea(parent), canvas_(new MarkupCanvasView(mainExecutor, std::move(model))) {
  // The static initialiser runs once per process, so further scroll areas do not install the
  // factory again.
  static const bool installed = [] {
    QAccessible::installFactory(markupCanvasAccessible);
    return true;
  }();
  (void)installed;
  setFrameShape(QFrame::NoFrame);
  // The canvas sets its own size from the zoom and the room; a resizable widget would be sized by
  // the scroll area instead.
  setWidgetResizable(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setAutoFillBackground(false);
  // Gives the canvas its parent, the viewport, and turns on its background filling, which is why
  // that is turned off only afterwards.
  setWidget(canvas_);
  // The canvas paints every pixel it shows.
  canvas_->setAutoFillBackground(false);
  setAccessibleName(shown(L10n::Markup::canvas()));
  setAccessibleDescription(shown(L10n::Markup::canvasHelp()));
}

bool MarkupCanvasScrollArea::viewportEvent(QEvent* event) {
  // The scroll area handles the resize first. If the canvas then resizes itself to the new room,
  // the scroll area adjusts its bars to that.
  const bool handled = QScrollArea::viewportEvent(event);
  if (event->type() == QEvent::Resize) canvas_->setRoom(viewport()->size());
  return handled;
}

}  // namespace quorvel
