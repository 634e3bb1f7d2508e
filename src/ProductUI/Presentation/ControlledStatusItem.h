#pragma once
// A status item of a running recording or series with the controls that open from it. The item exists
// only while there is something to show; when it goes, the controls close in the same step. Main thread
// only.
#include <memory>
#include <optional>

#include "ProductUI/Presentation/RecordingControlsShowing.h"
#include "ProductUI/Presentation/SystemRecordingMenuBar.h"

class QMenu;

namespace quorvel {

class ControlledStatusItem {
 public:
  // `menu`, when given, is the item's context menu; it is not taken over.
  ControlledStatusItem(std::unique_ptr<RecordingControlsShowing> controls, std::shared_ptr<StatusItemHost> host,
                       QMenu* menu = nullptr);
  ControlledStatusItem(const ControlledStatusItem&) = delete;
  ControlledStatusItem& operator=(const ControlledStatusItem&) = delete;

  // A click on the item: closes the controls when they are shown, else opens them below the item.
  void toggleControls();

  bool hasItem() const { return menuBar_.item != nullptr; }
  StatusItem* item() const { return menuBar_.item.get(); }
  RecordingControlsShowing& controls() const { return *controls_; }

 protected:
  ~ControlledStatusItem() = default;

  // Makes or updates the item; none removes it and closes the controls.
  void showLook(const std::optional<StatusItemLook>& look);

 private:
  SystemRecordingMenuBar menuBar_;
  std::unique_ptr<RecordingControlsShowing> controls_;
  std::shared_ptr<StatusItemHost> host_;
  QMenu* menu_;
};

}  // namespace quorvel
