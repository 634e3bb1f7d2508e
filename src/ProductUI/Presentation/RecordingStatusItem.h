#pragma once
// Shows a recording as a status item: the dot, the clock once there is one, and the mark while the
// picture is taken (else the phase's symbol); it reads out the phase and the length. A click opens the
// recording controls; the item's context menu is the Recording menu. Main thread only.
#include <memory>
#include <optional>

#include <QString>

#include "ProductUI/Models/Recording/RecordingIndicator.h"
#include "ProductUI/Presentation/ControlledStatusItem.h"

namespace quorvel {

class RecordingStatusItem final : public ControlledStatusItem {
 public:
  RecordingStatusItem(std::unique_ptr<RecordingControlsShowing> controls, std::optional<QString> mark,
                      std::shared_ptr<StatusItemHost> host, QMenu* menu);

  // Shows, updates or removes the item.
  void show(const std::optional<RecordingIndicator>& indicator);

  static StatusItemLook look(const RecordingIndicator& indicator, const std::optional<QString>& mark);

 private:
  std::optional<QString> mark_;
};

}  // namespace quorvel
