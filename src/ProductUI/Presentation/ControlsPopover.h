#pragma once
// The controls below the status item of a recording or a series, made at an opening when none is
// kept; a window that hid itself (Escape, a click elsewhere) is shown again at the next opening.
#include <functional>
#include <memory>

#include "ProductUI/Presentation/RecordingControlsShowing.h"

class QWidget;

namespace quorvel {

class ControlsWindow;

class ControlsPopover final : public RecordingControlsShowing {
 public:
  // `makeContent` makes the controls view at each opening after a close.
  explicit ControlsPopover(std::function<QWidget*()> makeContent);
  ~ControlsPopover() override;

  bool isShown() const override;
  void show(QRect anchor) override;
  void close() override;

  // Null before the first opening and after close().
  ControlsWindow* window() const { return window_.get(); }

 private:
  std::function<QWidget*()> makeContent_;
  std::unique_ptr<ControlsWindow> window_;
};

}  // namespace quorvel
