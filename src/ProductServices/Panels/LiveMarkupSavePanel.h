#pragma once
// Asks where a flattened copy of a marked-up picture goes: one file type per picture format, the asked
// format first, each offering the suffixes that name its format; the suffix follows the chosen type. It
// opens in the screenshots folder of the moment. Whether the file exists is the caller's question.
#include <memory>

#include "CaptureBar/Shots/ShotsFolderLocating.h"
#include "Markup/Window/MarkupSaveLocationChoosing.h"
#include "ProductServices/Panels/PanelWindow.h"
#include "ProductServices/Panels/SavePanel.h"

namespace quorvel {

class LiveMarkupSavePanel final : public MarkupSaveLocationChoosing {
 public:
  // Modal on the host of `window` when there is one.
  LiveMarkupSavePanel(std::shared_ptr<const ShotsFolderLocating> shotsFolder, std::shared_ptr<const PanelWindow> window)
      : shotsFolder_(std::move(shotsFolder)), window_(std::move(window)) {}

  Task<std::optional<std::filesystem::path>> chooseSaveLocation(std::string suggestedName,
                                                                MarkupPictureFormat format) override;

 private:
  std::shared_ptr<const ShotsFolderLocating> shotsFolder_;
  std::shared_ptr<const PanelWindow> window_;
};

}  // namespace quorvel
