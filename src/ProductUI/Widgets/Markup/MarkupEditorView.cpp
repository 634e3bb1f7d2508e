/*
 * Stacks the three parts of the markup window's content and paints the window colour behind them.
 * They share one window model; the anchors go to the canvas pane and the status bar.
 */
#include "ProductUI/Widgets/Markup/MarkupEditorView.h"

#include <QPainter>
#include <QPaintEvent>
#include <QVBoxLayout>

#include <utility>

#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Markup/MarkupCanvasPane.h"
#include "ProductUI/Widgets/Markup/MarkupStatusBar.h"
#include "ProductUI/Widgets/Markup/MarkupToolbar.h"

namespace quorvel {

MarkupEditorView::MarkupEditorView(Executor& mainExecutor, std::shared_ptr<MarkupWindowModel> model,
                                   std::shared_ptr<MarkupEditorAnchors> anchors, QWidget* parent)
    : QWidget(parent) {
  setMinimumSize(minimumContentSize);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  toolbar_ = new MarkupToolbar(model, this);
  pane_ = new MarkupCanvasPane(mainExecutor, model, anchors, this);
  // The last use of both pointers, so they may be moved; moved any earlier, they would reach the
  // parts built later as null.
  statusBar_ = new MarkupStatusBar(mainExecutor, std::move(model), std::move(anchors), this);
  layout->addWidget(toolbar_);
  // The one stretch factor above 0, which gives the pane the spare height.
  layout->addWidget(pane_, 1);
  layout->addWidget(statusBar_);
}

void MarkupEditorView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Palette::color(Palette::Token::window));
}

}  // namespace quorvel
