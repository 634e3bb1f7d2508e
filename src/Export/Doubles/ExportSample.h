#pragma once
// An export window on the in-memory export doubles, with fixed folders, a fixed clock and the UTC zone,
// so that previews and interface tests of the export window need no recording, no encoder and no
// dialogs. The exporter's exports run on the main executor: every turn is the caller's to take.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Export/Doubles/FakeExportDestination.h"
#include "Export/Doubles/FakeExportPlayer.h"
#include "Export/Doubles/FakeExportRevealer.h"
#include "Export/Doubles/FakeExportSharer.h"
#include "Export/Doubles/FakeExporter.h"
#include "Export/Models/ExportWindowModel.h"
#include "Export/Values/ExportedFile.h"

namespace quorvel {

class ExportSample {
 public:
  // 2026-09-21 14:13:20 UTC.
  static constexpr std::chrono::system_clock::time_point now{std::chrono::seconds(1'790'000'000)};
  static constexpr const char* timeZone = "UTC";
  static constexpr std::int64_t estimatedBytes = 4'200'000;

  static const std::filesystem::path& gifFolder();
  static const std::filesystem::path& movieFolder();
  // A 2560 × 1440 lecture of 360 frames at 30 per second (12 s), with sound and no microphone.
  static const ExportSource& plainSource();

  // Nothing is shown yet; the save question answers the source's own name in the movie folder.
  ExportSample(Executor& mainExecutor, const ExportSource& source);

  // Shows `source` ready in the window and answers its export model.
  std::shared_ptr<ExportModel> show(const ExportSource& source, ExportFormat format);
  // The file an export of the shown recording's current choices would report, with `bytes` as its size;
  // none while nothing is shown.
  std::optional<ExportedFile> file(std::int64_t bytes) const;

  const std::shared_ptr<FakeExporter> exporter;
  const std::shared_ptr<FakeExportPlayer> player;
  const std::shared_ptr<FakeExportDestination> destination;
  const std::shared_ptr<FakeExportRevealer> revealer;
  const std::shared_ptr<FakeExportSharer> sharer;
  const std::shared_ptr<ExportWindowModel> model;
};

}  // namespace quorvel
