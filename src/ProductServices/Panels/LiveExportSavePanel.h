#pragma once
// Asks where a movie export goes: MPEG-4 files only, the export window's message as the dialog's title,
// starting in the person's Videos folder, where a movie export goes when nobody is asked.
#include "Export/Contracts/ExportDestinationChoosing.h"
#include "ProductServices/Panels/SavePanel.h"

namespace quorvel {

class LiveExportSavePanel final : public ExportDestinationChoosing {
 public:
  // Set by the shell to the export window, held weakly; none until then.
  SavePanelHost window;

  Task<std::optional<ExportDestination>> chooseMovieDestination(std::string suggestedName) override;
};

}  // namespace quorvel
