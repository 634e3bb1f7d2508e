#pragma once
// The floating shot preview's model over in-memory file, trash and settings services, and the one sample
// shot it shows, for previews. Nothing in the running application builds it.
#include <memory>
#include <optional>

#include "CaptureBar/Doubles/FakeShotFiles.h"
#include "CaptureBar/Doubles/FakeShotTrash.h"
#include "CaptureBar/Doubles/InMemoryCaptureSettings.h"
#include "CaptureBar/Doubles/ManualCountdownClock.h"
#include "CaptureBar/Shots/SavedShot.h"
#include "CaptureBar/Shots/ShotPreviewModel.h"

namespace quorvel {

struct ShotPreviewSample {
  // Without `annotates` the preview offers no Annotate; `trashError` is what moving to the trash fails
  // with; `copies` whether copying the file to the clipboard succeeds.
  ShotPreviewSample(Executor& main, bool annotates, PreviewAutoHide autoHide,
                    std::optional<ShotTrashError> trashError = std::nullopt, bool copies = true);

  // "/nonexistent/Screenshot 2026-10-03 09.20.00.png", 1200 × 800, taken 3 October 2026 09:20:00 UTC.
  static const SavedShot& shot();

  std::shared_ptr<FakeShotFiles> files;
  std::shared_ptr<FakeShotTrash> trash;
  std::shared_ptr<InMemoryCaptureSettings> settings;
  std::shared_ptr<ManualCountdownClock> clock;
  std::shared_ptr<ShotPreviewModel> model;
};

}  // namespace quorvel
