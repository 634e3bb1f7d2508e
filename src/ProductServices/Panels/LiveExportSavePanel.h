#pragma once
// Asks where a movie export goes: MPEG-4 files only, the export window's message as the dialog's title,
// starting in the person's Videos folder, where a movie export goes when nobody is asked.
#include <memory>

#include "Export/Contracts/ExportDestinationChoosing.h"
#include "ProductServices/Panels/PanelWindow.h"
#include "ProductServices/Panels/SavePanel.h"

namespace quorvel {

class LiveExportSavePanel final : public ExportDestinationChoosing {
 public:
  // Modal on the host of `window` when there is one.
  explicit LiveExportSavePanel(std::shared_ptr<const PanelWindow> window) : window_(std::move(window)) {}

  Task<std::optional<ExportDestination>> chooseMovieDestination(std::string suggestedName) override;

 private:
  std::shared_ptr<const PanelWindow> window_;
};

}  // namespace quorvel
