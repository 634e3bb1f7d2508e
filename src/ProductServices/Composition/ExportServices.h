#pragma once
// The live export machinery, made once for the application: the movie and GIF exporter with its own
// work queue, where exports go without a save panel (GIFs into the shots folder, movies into the Videos
// folder), the export window's save panel and share presenter, revealing exported files and the one
// preview player. A plain value: copies share every service. Its factory makes a new window model per
// call, every one over the same exporter, folders, panel, presenter and player.
#include <filesystem>
#include <memory>

#include "Export/Models/ExportWindowModel.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {

class ExportMovieListings;
class LiveExportFolders;
class LiveExportPlayer;
class LiveExportRevealer;
class LiveExportSavePanel;
class LiveExportSharePresenter;
class LiveShotsFolder;
class MediaExporter;
class PanelWindow;

struct ExportServices {
  // Revealing falls back to opening the folder on `main` when no file manager answers.
  ExportServices(ProductIdentity identity, Executor& main, std::shared_ptr<LiveShotsFolder> shotsFolder);

  Executor* main;
  std::shared_ptr<LiveShotsFolder> shotsFolder;
  // One listing of a recording serves the exporter and the player.
  std::shared_ptr<ExportMovieListings> listings;
  std::shared_ptr<MediaExporter> exporter;
  std::shared_ptr<LiveExportFolders> folders;
  // What the save panel and the share picker open over: the export window, once its controller is made.
  std::shared_ptr<PanelWindow> window;
  std::shared_ptr<LiveExportSavePanel> savePanel;
  std::shared_ptr<LiveExportRevealer> revealer;
  std::shared_ptr<LiveExportSharePresenter> sharePresenter;
  std::shared_ptr<LiveExportPlayer> player;

  // Movies are placed through the save panel; times are the local ones.
  std::shared_ptr<ExportWindowModel> makeWindowModel() const;
  std::filesystem::path gifFolder() const;
  std::filesystem::path movieFolderWithoutPanel() const;
};

}  // namespace quorvel
