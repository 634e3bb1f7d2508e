#pragma once
// The series controls below the series' status item, made at an opening when none is kept; a window
// that hid itself (Escape, a click elsewhere) is shown again at the next opening.
#include <memory>

#include "CaptureBar/Series/SeriesControlling.h"
#include "ProductUI/Presentation/RecordingControlsShowing.h"

namespace quorvel {

class ControlsWindow;

class SeriesControlsPopover final : public RecordingControlsShowing {
 public:
  explicit SeriesControlsPopover(std::shared_ptr<SeriesControlling> controller);
  ~SeriesControlsPopover() override;

  bool isShown() const override;
  void show(QRect anchor) override;
  void close() override;

  // Null before the first opening and after close().
  ControlsWindow* window() const { return window_.get(); }

 private:
  std::shared_ptr<SeriesControlling> controller_;
  std::unique_ptr<ControlsWindow> window_;
};

}  // namespace quorvel
