#pragma once
// Shows a running series as a status item with the count of kept pictures, and opens the series
// controls from it. Main thread only.
#include <memory>
#include <optional>

#include <QString>

#include "ProductUI/Models/Series/SeriesIndicator.h"
#include "ProductUI/Presentation/ControlledStatusItem.h"

namespace quorvel {

class SeriesStatusItem final : public ControlledStatusItem {
 public:
  // `mark` is the symbol shown after the count; without one the series' own symbol stands there.
  SeriesStatusItem(std::unique_ptr<RecordingControlsShowing> controls, std::optional<QString> mark,
                   std::shared_ptr<StatusItemHost> host);

  // Shows, updates or removes the item.
  void show(const std::optional<SeriesIndicator>& indicator);

  static StatusItemLook look(const SeriesIndicator& indicator, const std::optional<QString>& mark);

 private:
  std::optional<QString> mark_;
};

}  // namespace quorvel
