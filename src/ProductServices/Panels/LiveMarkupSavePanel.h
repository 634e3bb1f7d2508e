#pragma once
// Asks where a flattened copy of a marked-up picture goes: one file type per picture format, the asked
// format first; the suffix follows the chosen type. Whether the file exists is the caller's question.
#include "Markup/Window/MarkupSaveLocationChoosing.h"
#include "ProductServices/Panels/SavePanel.h"

namespace quorvel {

class LiveMarkupSavePanel final : public MarkupSaveLocationChoosing {
 public:
  // Set by the shell to the markup editor's window, held weakly; none until then.
  SavePanelHost window;

  Task<std::optional<std::filesystem::path>> chooseSaveLocation(std::string suggestedName,
                                                                MarkupPictureFormat format) override;
};

}  // namespace quorvel
