#include "ProductUI/Widgets/Markup/MarkupCanvasScrollArea.h"

#include <QAccessibleWidget>
#include <QEvent>

#include <utility>

#include "ProductUI/Models/Texts/MarkupTexts.h"
#include "ProductUI/Widgets/Markup/MarkupCanvasView.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

class MarkupCanvasAccessible final : public QAccessibleWidget {
 public:
  explicit MarkupCanvasAccessible(MarkupCanvasScrollArea* area) : QAccessibleWidget(area, QAccessible::Graphic) {}

  QString text(QAccessible::Text kind) const override {
    const auto* area = static_cast<const MarkupCanvasScrollArea*>(widget());
    switch (kind) {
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
};

QAccessibleInterface* markupCanvasAccessible(const QString&, QObject* object) {
  auto* area = dynamic_cast<MarkupCanvasScrollArea*>(object);
  return area != nullptr ? new MarkupCanvasAccessible(area) : nullptr;
}

}  // namespace

MarkupCanvasScrollArea::MarkupCanvasScrollArea(Executor& mainExecutor, std::shared_ptr<MarkupWindowModel> model,
                                               QWidget* parent)
    : QScrollArea(parent), canvas_(new MarkupCanvasView(mainExecutor, std::move(model))) {
  static const bool installed = [] {
    QAccessible::installFactory(markupCanvasAccessible);
    return true;
  }();
  (void)installed;
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setAutoFillBackground(false);
  setWidget(canvas_);
  // The canvas paints every pixel it shows.
  canvas_->setAutoFillBackground(false);
  setAccessibleName(shown(L10n::Markup::canvas()));
  setAccessibleDescription(shown(L10n::Markup::canvasHelp()));
}

bool MarkupCanvasScrollArea::viewportEvent(QEvent* event) {
  const bool handled = QScrollArea::viewportEvent(event);
  if (event->type() == QEvent::Resize) canvas_->setRoom(viewport()->size());
  return handled;
}

}  // namespace quorvel
