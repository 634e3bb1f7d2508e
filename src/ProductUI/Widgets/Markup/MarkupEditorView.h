#pragma once
// The content of the markup window: the toolbar on top, the canvas pane taking all the room left, and
// the status bar at the bottom, on the window colour. The canvas and the Share anchor are found through
// the anchors it shares with the window's controller.
#include <QWidget>

#include <memory>

#include "QuorvelCore/Concurrency/Executor.h"

namespace quorvel {

class MarkupCanvasPane;
class MarkupStatusBar;
class MarkupToolbar;
class MarkupWindowModel;
struct MarkupEditorAnchors;

class MarkupEditorView final : public QWidget {
 public:
  MarkupEditorView(Executor& mainExecutor, std::shared_ptr<MarkupWindowModel> model,
                   std::shared_ptr<MarkupEditorAnchors> anchors, QWidget* parent = nullptr);

  MarkupToolbar* toolbar() const { return toolbar_; }
  MarkupCanvasPane* canvasPane() const { return pane_; }
  MarkupStatusBar* statusBar() const { return statusBar_; }

  static constexpr QSize minimumContentSize{900, 600};

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  MarkupToolbar* toolbar_ = nullptr;
  MarkupCanvasPane* pane_ = nullptr;
  MarkupStatusBar* statusBar_ = nullptr;
};

}  // namespace quorvel
