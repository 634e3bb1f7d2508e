/*
 * Wires the export parts together once and hands the same set to each window model. The listings
 * go into both the exporter and the player, and one panel window goes under both the save panel
 * and the share presenter. The shots folder decides where GIFs land, while the export folders
 * decide for movies.
 */
#include "ProductServices/Composition/ExportServices.h"

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "Export/Engine/ExportMovieListings.h"
#include "Export/Engine/Exporter/MediaExporter.h"
#include "ProductServices/Export/LiveExportFolders.h"
#include "ProductServices/Export/LiveExportRevealer.h"
#include "ProductServices/Library/LiveLibraryRevealer.h"
#include "ProductServices/Panels/LiveExportSavePanel.h"
#include "ProductServices/Players/LiveExportPlayer.h"
#include "ProductServices/Sharing/LiveExportSharePresenter.h"
#include "ProductServices/Shots/LiveShotsFolder.h"

namespace quorvel {

// Members are initialised in declared order, and the `shotsFolder` parameter is empty once moved
// into its member. The folders therefore read `this->shotsFolder`; the bare name would hand them a
// null pointer.
ExportServices::ExportServices(ProductIdentity identity, Executor& main, std::shared_ptr<LiveShotsFolder> shotsFolder)
    : main(&main),
      shotsFolder(std::move(shotsFolder)),
      listings(std::make_shared<ExportMovieListings>()),
      exporter(std::make_shared<MediaExporter>(std::move(identity), MediaExporter::AvailableBytes{}, listings)),
      folders(std::make_shared<LiveExportFolders>(this->shotsFolder)),
      window(std::make_shared<PanelWindow>()),
      savePanel(std::make_shared<LiveExportSavePanel>(window)),
      revealer(std::make_shared<LiveExportRevealer>(
          std::make_shared<LiveLibraryRevealer>(main, &LiveLibraryRevealer::openWithDesktop))),
      sharePresenter(std::make_shared<LiveExportSharePresenter>(main, window)),
      player(std::make_shared<LiveExportPlayer>(listings)) {}

std::shared_ptr<ExportWindowModel> ExportServices::makeWindowModel() const {
  return ExportWindowModel::make(
      *main, {exporter, folders, savePanel, player, revealer, sharePresenter},
      [] { return std::chrono::system_clock::now(); }, std::nullopt);
}

std::filesystem::path ExportServices::gifFolder() const { return shotsFolder->shotsFolder(); }

// The folder is chosen by kind of export alone, so default movie options are enough to ask for it.
std::filesystem::path ExportServices::movieFolderWithoutPanel() const {
  return folders->folder(ExportKind{ExportMovieOptions{}});
}

}  // namespace quorvel
