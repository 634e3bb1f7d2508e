#pragma once
// The scroll area around the markup canvas. It speaks for the canvas to assistive technologies: its
// name and help, and the canvas's summary as its value, with the painted canvas left out of the tree;
// it tells the canvas the size of its visible area whenever that changes.
#include <QScrollArea>

#include <memory>

#include "QuorvelCore/Concurrency/Executor.h"

namespace quorvel {

class MarkupCanvasView;
class MarkupWindowModel;

class MarkupCanvasScrollArea final : public QScrollArea {
 public:
  MarkupCanvasScrollArea(Executor& mainExecutor, std::shared_ptr<MarkupWindowModel> model, QWidget* parent = nullptr);

  MarkupCanvasView* canvas() const { return canvas_; }

 protected:
  bool viewportEvent(QEvent* event) override;

 private:
  MarkupCanvasView* canvas_;
};

}  // namespace quorvel
