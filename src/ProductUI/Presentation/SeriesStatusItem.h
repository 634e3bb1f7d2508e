#pragma once
// Shows a running series as a status item with the count of kept pictures, and opens the series
// controls from it. The item exists only while there is an indicator; when it goes, the controls
// close in the same step. Main thread only.
#include <memory>
#include <optional>

#include <QString>

#include "ProductUI/Models/Series/SeriesIndicator.h"
#include "ProductUI/Presentation/RecordingControlsShowing.h"
#include "ProductUI/Presentation/SystemRecordingMenuBar.h"

namespace quorvel {

class SeriesStatusItem {
 public:
  // `mark` is the symbol shown after the count; without one the series' own symbol stands there.
  SeriesStatusItem(std::unique_ptr<RecordingControlsShowing> controls, std::optional<QString> mark,
                   std::shared_ptr<StatusItemHost> host);
  SeriesStatusItem(const SeriesStatusItem&) = delete;
  SeriesStatusItem& operator=(const SeriesStatusItem&) = delete;

  // Shows, updates or removes the item.
  void show(const std::optional<SeriesIndicator>& indicator);
  // A click on the item: closes the controls when they are shown, else opens them below the item.
  void toggleControls();

  bool hasItem() const { return menuBar_.item != nullptr; }
  StatusItem* item() const { return menuBar_.item.get(); }
  RecordingControlsShowing& controls() const { return *controls_; }

  static StatusItemLook look(const SeriesIndicator& indicator, const std::optional<QString>& mark);

 private:
  SystemRecordingMenuBar menuBar_;
  std::unique_ptr<RecordingControlsShowing> controls_;
  std::optional<QString> mark_;
  std::shared_ptr<StatusItemHost> host_;
};

}  // namespace quorvel
