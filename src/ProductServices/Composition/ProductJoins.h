#pragma once
// Joins the capture features and the recorder to the library: every saved screenshot goes to the
// floating preview and then through the hand-in to the library runtime, a finished series and a saved
// recording go through the same hand-in, and the capture bar learns whether a recording or a series
// runs; an exported GIF is handed in as well. It also owns the quit sequence: pending markup is stored,
// what is running is stopped (a running export first), the hand-in and the library get bounded waits,
// and the clipboard's promised picture is made real, in that order. It also makes the library window
// joined to the markup editor and the export window.
//
// Made once, on the main executor, and used only there.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "CaptureBar/Bar/CaptureActivity.h"
#include "CaptureBar/Bar/RecordingLaunching.h"
#include "CaptureBar/Series/SeriesModel.h"
#include "CaptureBar/Shots/ShotSink.h"
#include "Export/Values/ExportedFile.h"
#include "ProductServices/Composition/JoinedLibraryWindow.h"
#include "ProductServices/Composition/LibraryServices.h"
#include "ProductServices/Composition/LibraryWork.h"
#include "ProductServices/Composition/QuitSource.h"
#include "ProductServices/Composition/RecorderComposition.h"
#include "ProductServices/LibraryRuntime/LibraryHandIn.h"
#include "ProductUI/Thumbnails/LibraryThumbnailing.h"
#include "QuorvelCore/Concurrency/Executor.h"

namespace quorvel {

class ProductJoins {
 public:
  // Makes the series model over the sink it is given.
  using SeriesParts = std::function<std::shared_ptr<SeriesModel>(std::shared_ptr<SeriesSink>)>;

  // The bounded waits of the quit sequence, in seconds, then the recorder's; and how long a saved
  // recording's hand-in keeps the recorder waiting for the library.
  struct Patience {
    double series = 2;
    double handIn = 1;
    double library = 2;
    std::chrono::nanoseconds recorder = RecorderComposition::quitPatience;
    std::chrono::nanoseconds savedRecording = LibraryHandIn::defaultPatience;
    // How long the quit waits for a running export to stop, in seconds.
    double exports = 3;
  };

  // The hand-in's queue, the library's following of the recorder and the filing of what an earlier run
  // left run on `pool`. Without series parts there is no series model.
  ProductJoins(Executor& main, Executor& pool, LibraryServices library, std::shared_ptr<RecorderComposition> recorder,
               std::function<void()> keepPasteboardPromise, SeriesParts seriesParts, Patience patience);
  ProductJoins(const ProductJoins&) = delete;
  ProductJoins& operator=(const ProductJoins&) = delete;

  const std::shared_ptr<LibraryHandIn>& handIn() const { return handIn_; }
  const std::shared_ptr<SeriesModel>& series() const { return series_; }

  // Once: the library follows the recorder, saved recordings reaching it through the hand-in, and the
  // hand-in files the recordings an earlier run handed in but never saw filed.
  void connect();
  bool isConnected() const { return following_.has_value(); }

  // The preview first, then the library.
  std::shared_ptr<ShotSink> shotSink(std::shared_ptr<ShotSink> preview) const;
  // Asked anew at each call: a recording under way, else a running series, else idle. Never builds the
  // recorder.
  std::function<CaptureActivity()> captureActivity() const;
  // A new launcher at each call, over the one recorder, which its first launch builds.
  std::shared_ptr<RecordingLaunching> recordingLauncher() const;
  // Moves the library folders, but not while a recording runs or an unfinished one keeps its movie below
  // the folder.
  LibraryMover mover() const;
  // The library window over the runtime: its copies, drags and thumbnails carry the markup of `work`,
  // Annotate and Export open through it, and `trash` tells `work` before and after a file leaves.
  std::shared_ptr<JoinedLibraryWindow> makeLibraryWindow(
      std::shared_ptr<LibraryFileRevealing> revealer, std::shared_ptr<LibraryTrashing> trash,
      std::shared_ptr<LibraryThumbnailing> thumbnailer, const LibraryWork& work,
      std::function<std::optional<std::string>()> captureShortcut) const;
  // Repairs the series an earlier run left and hands them in.
  Task<void> recoverSeriesAtLaunch();

  // The quit sequence. False: everything is finished when it returns and `then` is never called. True:
  // a series is being stopped or a recording finished; `then` is called exactly once on the main
  // executor when that and the finishing steps are done, or the recorder's patience is over. Also true
  // when the markup step holds a quit from the interface: then nothing else runs and `then` is never
  // called. It keeps no state: a second call runs every step again.
  bool finishBeforeQuitting(std::function<void()> then, QuitSource source = QuitSource::interface);
  // The quit's first step, once the markup editor exists: told where the quit comes from, it stores the
  // markup being edited and answers false when the person is to be asked about markup it could not
  // store, which holds a quit from the interface. A quit signal goes on whatever it answers.
  void setSaveMarkup(std::function<bool(QuitSource)> saveMarkup) { saveMarkup_ = std::move(saveMarkup); }
  // The quit's second step, once the export window exists: it stops a running export, waiting at most
  // the seconds given.
  void setStopExport(std::function<void(double)> stopExport) { stopExport_ = std::move(stopExport); }

  // A finished GIF goes to the library through the hand-in; a movie is not handed in. True when handed.
  bool exported(const ExportedFile& file);

 private:
  void finishingSteps();
  // The finishing steps, then `then`.
  std::function<void()> followUp(std::function<void()> then);
  static Task<void> stopSeriesThenFinish(ProductJoins* joins, std::function<void()> then);

  Executor& main_;
  Executor& pool_;
  std::function<bool(QuitSource)> saveMarkup_;
  std::function<void(double)> stopExport_;
  LibraryServices library_;
  std::shared_ptr<RecorderComposition> recorder_;
  std::shared_ptr<LibraryHandIn> handIn_;
  std::function<void()> keepPasteboardPromise_;
  std::shared_ptr<SeriesModel> series_;
  Patience patience_;
  std::optional<TaskHandle<void>> following_;
};

}  // namespace quorvel
