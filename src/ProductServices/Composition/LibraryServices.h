#pragma once
// The library's face towards the rest of the application: the one library runtime over the live
// environment, and the models of the library window and the search panel over it. Making it builds no
// part of the runtime and touches no file.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ProductServices/Composition/LibraryWindowFiles.h"
#include "ProductServices/LibraryRuntime/LibraryEnvironment.h"
#include "ProductServices/LibraryRuntime/LibraryRuntime.h"
#include "ProductUI/Models/Detail/LibraryDetailModels.h"
#include "ProductUI/Models/Detail/SpeechAssetModel.h"
#include "ProductUI/Models/Library/LibraryWindowModel.h"
#include "ProductUI/Models/Search/LibrarySearchModel.h"
#include "ProductUI/Models/Search/LibrarySearchPanelModel.h"
#include "ProductUI/Models/Settings/LibrarySettingsModel.h"

namespace quorvel {

class LivePasteboard;

struct LibraryServices {
  LibraryServices(ProductIdentity identity, LibraryEnvironment environment);

  ProductIdentity identity;
  std::shared_ptr<LibraryRuntime> runtime;

  // Shows files in the desktop's file manager, opening a folder on `main` when no file manager answers.
  static std::shared_ptr<LibraryFileRevealing> liveRevealer(Executor& main);
  // Moves library files to the desktop's Trash.
  static std::shared_ptr<LibraryTrashing> liveTrash();

  // Over the runtime, following the library's changes; each call makes a new model.
  std::shared_ptr<LibrarySearchModel> makeSearchModel(Executor& main, std::int64_t limit) const;
  // Annotate opens items through `annotator` and Export through `exporter`; none hides the command.
  // Drags carry the files of `handOut`, else the items' own.
  std::shared_ptr<LibraryWindowModel> makeWindowModel(
      Executor& main, const LibraryWindowFiles& files, std::shared_ptr<LibraryItemAnnotating> annotator,
      std::shared_ptr<LibraryItemExporting> exporter, std::shared_ptr<LibraryItemHandingOut> handOut,
      std::function<std::optional<std::string>()> captureShortcut) const;
  // `uptime` reads the clock of the search shortcut's press times.
  std::shared_ptr<LibrarySearchPanelModel> makeSearchPanelModel(Executor& main,
                                                                std::function<void(const SearchHit&)> open,
                                                                std::function<double()> uptime) const;

  // The models of an opened item over the runtime's texts and readings: the series pictures from the
  // series' manifests, the speech files from makeSpeechAssetModel, a new playback from `makePlayback` for
  // each recording opened.
  std::shared_ptr<LibraryDetailModels> makeDetailModels(
      Executor& main, std::shared_ptr<PasteboardWriting> pasteboard, std::shared_ptr<LibraryTextSaving> saver,
      bool playsFromHit, std::shared_ptr<LibraryFileRevealing> revealer,
      std::function<std::shared_ptr<LibraryPlayback>()> makePlayback) const;
  // The application's: the live clipboard, text saver, file viewer and player; a recording opened from
  // a timed hit plays from there.
  std::shared_ptr<LibraryDetailModels> liveDetailModels(Executor& main,
                                                        std::shared_ptr<LivePasteboard> pasteboard) const;

  // The settings' Library pane over the environment's switches and folders; switching a kind on reads
  // only what was never read, not what failed.
  std::shared_ptr<LibrarySettingsModel> makeSettingsModel(Executor& main,
                                                          std::shared_ptr<LibraryFileRevealing> revealer) const;

  // The recording details' speech files, in the transcription language stored now; once files were
  // installed, the recordings waiting for them are read.
  std::shared_ptr<SpeechAssetModel> makeSpeechAssetModel(Executor& main) const;

  // How many hits the window's and the panel's searches show.
  static constexpr std::int64_t searchLimit = 50;
};

}  // namespace quorvel
