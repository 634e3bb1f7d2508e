/*
 * Gives the capture sources one shared hand-in, made in the constructor over the library runtime:
 * shots and series reach it through sinks, recordings through the followed feed, GIFs by a direct
 * call. Quitting has two routes into the same finishing steps. They run before the call returns
 * when nothing is busy, or later, from a task or the recorder's callback, when a series or
 * recording must stop first. The later route holds a plain pointer to this object, which must
 * therefore outlive it.
 */
#include "ProductServices/Composition/ProductJoins.h"

#include <utility>
#include <vector>

#include "CaptureBar/Shots/ShotSinkGroup.h"
#include "ProductServices/Composition/CaptureBarRecordingLauncher.h"
#include "ProductServices/Composition/LibraryRecorderFollowing.h"
#include "ProductServices/Library/AnnotatedLibraryThumbnailer.h"
#include "ProductServices/Library/LibraryItemCopier.h"
#include "ProductServices/Library/LibraryLeavingTrash.h"
#include "ProductServices/Library/LibraryMarkupHandOut.h"
#include "ProductServices/LibraryRuntime/LibrarySeriesSink.h"
#include "ProductServices/LibraryRuntime/LibraryShotSink.h"

namespace quorvel {

// Members are initialised in the order the header declares them, so `library_` has to stay above
// `handIn_`, and `handIn_` above `series_`, since each is read by the next. The hand-in's wait is
// read from the parameter because `patience_` is set only afterwards.
ProductJoins::ProductJoins(Executor& main, Executor& pool, LibraryServices library,
                           std::shared_ptr<RecorderComposition> recorder, std::function<void()> keepPasteboardPromise,
                           SeriesParts seriesParts, Patience patience)
    : main_(main),
      pool_(pool),
      library_(std::move(library)),
      recorder_(std::move(recorder)),
      handIn_(LibraryHandIn::over(library_.runtime, patience.savedRecording, pool)),
      keepPasteboardPromise_(std::move(keepPasteboardPromise)),
      series_(seriesParts ? seriesParts(std::make_shared<LibrarySeriesSink>(handIn_)) : nullptr),
      patience_(patience) {}

void ProductJoins::connect() {
  // The kept handle doubles as the flag: a second call finds it and does not follow the recorder
  // twice.
  if (following_) return;
  following_ = followRecorder(library_.runtime, recorder_->feed(), handIn_, pool_);
  spawn(pool_, handIn_->fileWhatWaited());
}

std::shared_ptr<ShotSink> ProductJoins::shotSink(std::shared_ptr<ShotSink> preview) const {
  std::vector<std::shared_ptr<ShotSink>> sinks;
  // A null preview is left out, so the group then holds the library sink alone.
  if (preview) sinks.push_back(std::move(preview));
  sinks.push_back(std::make_shared<LibraryShotSink>(handIn_));
  return std::make_shared<ShotSinkGroup>(std::move(sinks));
}

std::shared_ptr<RecordingLaunching> ProductJoins::recordingLauncher() const {
  return std::make_shared<CaptureBarRecordingLauncher>(recorder_);
}

LibraryMover ProductJoins::mover() const { return library_.runtime->mover(recorder_->folders().journalFolder); }

std::shared_ptr<JoinedLibraryWindow> ProductJoins::makeLibraryWindow(
    std::shared_ptr<LibraryFileRevealing> revealer, std::shared_ptr<LibraryTrashing> trash,
    std::shared_ptr<LibraryThumbnailing> thumbnailer, const LibraryWork& work,
    std::function<std::optional<std::string>()> captureShortcut) const {
  const auto handOut = std::make_shared<LibraryMarkupHandOut>(work.handOff);
  const LibraryWindowFiles joined{
      .revealer = std::move(revealer),
      .copier = std::make_shared<LibraryItemCopier>(work.shotCopier, handOut, work.pasteboard),
      .trash = std::make_shared<LibraryLeavingTrash>(std::move(trash), work.fileWillLeave, work.fileLeft),
  };
  std::shared_ptr<LibraryWindowModel> model =
      library_.makeWindowModel(main_, joined, work.annotator, work.exporter, handOut, std::move(captureShortcut));
  std::shared_ptr<LibraryThumbnailCache> thumbnails =
      LibraryThumbnailCache::make(std::make_shared<AnnotatedLibraryThumbnailer>(std::move(thumbnailer), work.handOff),
                                  JoinedLibraryWindow::thumbnailByteLimit, JoinedLibraryWindow::thumbnailCountLimit,
                                  JoinedLibraryWindow::thumbnailConcurrency);
  return std::make_shared<JoinedLibraryWindow>(main_, std::move(model), std::move(thumbnails), work.changes);
}

std::function<CaptureActivity()> ProductJoins::captureActivity() const {
  // Weak references let the returned function outlive this object without keeping the recorder or
  // the series alive; once both are gone it answers idle.
  return [recorder = std::weak_ptr<RecorderComposition>(recorder_), series = std::weak_ptr<SeriesModel>(series_)] {
    if (const std::shared_ptr<RecorderComposition> composition = recorder.lock();
        composition && composition->isRecording()) {
      return CaptureActivity::recording;
    }
    const std::shared_ptr<SeriesModel> model = series.lock();
    return model && model->isRunning() ? CaptureActivity::series : CaptureActivity::idle;
  };
}

Task<void> ProductJoins::recoverSeriesAtLaunch() {
  if (series_) co_await series_->recoverAtLaunch();
}

void ProductJoins::finishingSteps() {
  // The hand-in goes first because it files into the runtime that the next line stops. By default
  // the two waits allow 1 + 2 = 3 seconds.
  handIn_->finishBeforeQuit(patience_.handIn);
  library_.runtime->stopBeforeQuit(patience_.library);
  keepPasteboardPromise_();
}

std::function<void()> ProductJoins::followUp(std::function<void()> then) {
  return [this, then = std::move(then)] {
    finishingSteps();
    then();
  };
}

Task<void> ProductJoins::stopSeriesThenFinish(ProductJoins* joins, std::function<void()> then) {
  // This local copy keeps the series model alive while the coroutine is suspended.
  const std::shared_ptr<SeriesModel> series = joins->series_;
  co_await series->stopBeforeQuitting(joins->patience_.series);
  // `then` is copied into the follow-up, not moved, because the lines below still need it when the
  // recorder answers false. On true the follow-up runs the finishing steps, so they must not run
  // here as well.
  if (joins->recorder_->finishBeforeQuitting(joins->patience_.recorder, joins->followUp(then))) co_return;
  joins->finishingSteps();
  then();
}

bool ProductJoins::exported(const ExportedFile& file) {
  if (!file.kind.gif()) return false;
  // The filing is only started here, so true says nothing about whether it succeeded.
  spawn(main_, handIn_->fileSaved(file.url));
  return true;
}

bool ProductJoins::finishBeforeQuitting(std::function<void()> then, QuitSource source) {
  // The markup call stands before the source test so that a quit signal stores the markup too;
  // with the two swapped, a signal would skip it.
  if (saveMarkup_ && !saveMarkup_(source) && source == QuitSource::interface) return true;
  if (stopExport_) stopExport_(patience_.exports);
  if (series_ && series_->isRunning()) {
    spawn(main_, stopSeriesThenFinish(this, std::move(then)));
    return true;
  }
  // On false the follow-up is dropped unused and the steps run here instead. The longest route,
  // through a series and then a recording, allows by default 3 + 2 + 15 + 1 + 2 = 23 seconds after
  // the markup step.
  if (recorder_->finishBeforeQuitting(patience_.recorder, followUp(std::move(then)))) return true;
  finishingSteps();
  return false;
}

}  // namespace quorvel
