#pragma once
// The export engine on FFmpeg and giflib: opens recordings, estimates GIF sizes and runs exports from a
// request to a placed file. An export checks the folder, its writability and the free space before it
// writes anything, writes into a hidden staged file (a GIF on the "export.work" queue, a movie on a
// session of its own) and places it under a free name; a failure or a cancel leaves neither the staged
// file nor a placed one. Openings and GIF work run one at a time on the work queue; runs are spawned on
// the shared pool. Copies share the queue and the settings. Recordings are opened through listings that
// the export window's player may share. An export that ends, however it ends, hands the free pages of
// the process's allocator back to the system.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "Export/Contracts/Exporting.h"
#include "Export/Engine/ExportStall.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {

class ExportMovieListings;

class MediaExporter final : public Exporting {
 public:
  // The free bytes of the volume holding a folder; none when unknown. Called from any thread.
  using AvailableBytes = std::function<std::optional<std::int64_t>(const std::filesystem::path&)>;
  // Sees every progress fraction before it is yielded, on the thread that produced it.
  using ProgressTap = std::function<void(double)>;

  // Without `availableBytes`, the volume's free space as an unprivileged user may use it; without
  // `listings`, listings of its own.
  explicit MediaExporter(ProductIdentity identity, AvailableBytes availableBytes = {},
                         std::shared_ptr<ExportMovieListings> listings = nullptr);

  // Holds every later movie export still while the stall is set.
  void setStall(std::shared_ptr<const ExportStall> stall);
  void setProgressTap(ProgressTap tap);

  Task<Expected<ExportSource, ExportError>> source(std::filesystem::path url) override;
  Task<Expected<std::optional<ExportEstimate>, ExportError>> estimate(ExportRequest request) override;
  ExportJob exportRecording(ExportRequest request) override;

 private:
  struct Shared;

  std::shared_ptr<Shared> shared_;
};

}  // namespace quorvel
