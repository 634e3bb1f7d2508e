// The recording detail's player on a 1080p30 recording of colour waves with sound, with the process's
// memory setting of the application in place: the pictures shown a second while it plays in the detail's
// view (timed per picture), the main thread's time for a seek while it plays, the time from a seek
// while paused to the picture sought on screen, the reading of the recording's colour tags that each
// player's start makes, and the main thread's time to open and to close the recording; and the main
// thread's time for a step with an arrow key from recording to recording in Quick Look.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "ColourfulRecording.h"
#include "MovieFiles/MovieColourTags.h"
#include "ProductServices/Players/LiveLibraryPlayer.h"
#include "ProductUI/LibraryDetail/LibraryPlayerView.h"
#include "ProductUI/Models/Library/LibraryAction.h"
#include "ProductUI/Thumbnails/Doubles/LibraryThumbnailCacheSample.h"
#include "ProductUI/Widgets/Library/LibraryQuickLookWindow.h"
#include "ProductUI/Widgets/Library/LibraryWindowSamples.h"
#include "ProductUI/Widgets/Library/MoviePicture.h"
#include "ProductUI/Widgets/Library/MoviePlayer.h"
#include "ProductUI/Widgets/Library/VideoFrameView.h"
#include "QuorvelCore/Files/UntrustedFile.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Product/ProcessMemory.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "StepTimes.h"

namespace quorvel {
namespace {

// Runs the event loop until `done` holds; false after a minute.
template <class Done>
bool playbackUntil(Done done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 60'000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// The recording opened in the detail's view, which counts the pictures it shows.
struct BenchPlayback {
  BenchPlayback() {
    ProcessMemory::returnLargeBlocks();
    testing::writeExportTestMovie(movie, colourfulRecording(20));
    view.resize(960, 540);
    view.show();
    counter = std::make_unique<PaintCounter>();
    view.host()->installEventFilter(counter.get());
    player->load(movie);
    ready = playbackUntil([this] { return !view.host()->frame().isNull(); });
  }

  struct PaintCounter final : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  };

  testing::TemporaryFolder folder;
  std::filesystem::path movie = folder / "Colours.mov";
  std::shared_ptr<LiveLibraryPlayer> player = std::make_shared<LiveLibraryPlayer>();
  LibraryPlayerView view{player, false, std::nullopt, "Recording"};
  std::unique_ptr<PaintCounter> counter;
  bool ready = false;

  bool shows(benchmark::State& state) const {
    if (!ready) state.SkipWithError("the recording never showed");
    return ready;
  }
};

void playbackPictures(benchmark::State& state) {
  BenchPlayback playback;
  if (!playback.shows(state)) return;
  double shown = 0;
  double seconds = 0;
  for (auto _ : state) {
    playback.player->seek(2);
    playback.player->play();
    // Past the seek's restart.
    const int restarted = playback.counter->paints;
    playbackUntil([&] { return playback.counter->paints > restarted + 2; });
    const int before = playback.counter->paints;
    QElapsedTimer clock;
    clock.start();
    playbackUntil([&] { return clock.elapsed() >= 4000; });
    const double took = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const int pictures = playback.counter->paints - before;
    shown += pictures;
    seconds += took;
    state.SetIterationTime(took / std::max(pictures, 1));
    playback.player->pause();
  }
  state.counters["pictures/s"] = shown / seconds;
}
BENCHMARK(playbackPictures)
    ->Name("detail playback 1080p30 per picture")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The seek's call on the main thread while the recording plays, then the wait for the picture sought,
// untimed, so that the seeks do not pile up.
void playingSeek(benchmark::State& state) {
  BenchPlayback playback;
  if (!playback.shows(state)) return;
  playback.player->play();
  int step = 0;
  for (auto _ : state) {
    const int before = playback.counter->paints;
    QElapsedTimer clock;
    clock.start();
    playback.player->seek(1 + (step++ % 10));
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    playbackUntil([&] { return playback.counter->paints > before + 2; });
  }
}
BENCHMARK(playingSeek)
    ->Name("detail seek while playing, main thread")
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

// From a seek while paused to the picture sought painted.
void pausedSeekToPicture(benchmark::State& state) {
  BenchPlayback playback;
  if (!playback.shows(state)) return;
  int step = 0;
  for (auto _ : state) {
    const int before = playback.counter->paints;
    QElapsedTimer clock;
    clock.start();
    playback.player->seek(1 + 1.7 * (step++ % 10));
    playbackUntil([&] { return playback.counter->paints > before; });
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
  }
}
BENCHMARK(pausedSeekToPicture)
    ->Name("detail paused seek to picture")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void recordingColourTags(benchmark::State& state) {
  ProcessMemory::returnLargeBlocks();
  testing::TemporaryFolder folder;
  const std::filesystem::path movie = folder / "Colours.mov";
  testing::writeExportTestMovie(movie, colourfulRecording(20));
  const auto file = UntrustedFile::open(movie);
  if (!file) {
    state.SkipWithError("the recording cannot be opened");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(readMovieColourTags(file->get()));
}
BENCHMARK(recordingColourTags)->Name("recording colour tags 1080p")->Unit(benchmark::kMillisecond);

// Opening the recording in the detail, or closing it: the main thread's time for the one asked, then,
// untimed, the picture shown or the player ended, so that none piles up.
template <bool Closing>
void openOrClose(benchmark::State& state) {
  BenchPlayback playback;
  if (!playback.shows(state)) return;
  const MoviePicture* picture = playback.player->makePictureLayer();
  StepTimes steps(state);
  for (auto _ : state) {
    if (Closing) {
      steps.time([&] { playback.player->unload(); });
    } else {
      playback.player->unload();
    }
    playbackUntil([picture] { return picture->image().isNull() && MoviePlayer::ending() == 0; });
    if (Closing) {
      playback.player->load(playback.movie);
    } else {
      steps.time([&] { playback.player->load(playback.movie); });
    }
    if (!playbackUntil([picture] { return !picture->image().isNull(); })) {
      state.SkipWithError("the recording never showed again");
      return;
    }
  }
}
BENCHMARK(openOrClose<false>)
    ->Name("detail open recording, main thread")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(openOrClose<true>)
    ->Name("detail close recording, main thread")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// Quick Look over two selected 1080p recordings, stepped through with the arrow keys: the main thread's
// time for each key, which ends one recording's player and makes the next's, then, untimed, the next
// recording's first picture.
void quickLookStep(benchmark::State& state) {
  ProcessMemory::returnLargeBlocks();
  const testing::TemporaryFolder folder;
  std::vector<LibraryItem> items = samples::sampleItems(2);
  for (LibraryItem& item : items) {
    item.kind = LibraryItemKind::recording;
    item.durationSeconds = 5;
    item.fileURL = folder / (item.fileURL.stem().string() + ".mov");
  }
  testing::writeExportTestMovie(items[0].fileURL, colourfulRecording(5));
  std::filesystem::copy_file(items[0].fileURL, items[1].fileURL);
  ManualExecutor main;
  const std::shared_ptr<LibraryWindowModel> model = samples::sampleWindowModel(main, items);
  model->select(items[0].id);
  model->toggle(items[1].id);
  model->perform(LibraryAction::quickLook);
  LibraryQuickLookWindow preview(main, model, libraryThumbnailCacheSample(items));
  main.runUntilIdle();
  const auto pictured = [&preview] {
    return preview.movie() != nullptr && !preview.movie()->isHidden() && !preview.movie()->frame().isNull();
  };
  if (!playbackUntil(pictured)) {
    state.SkipWithError("the first recording never showed");
    return;
  }
  StepTimes steps(state);
  Qt::Key key = Qt::Key_Right;
  for (auto _ : state) {
    steps.time([&] {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(&preview, &press);
      main.runUntilIdle();
    });
    key = key == Qt::Key_Right ? Qt::Key_Left : Qt::Key_Right;
    if (!playbackUntil(pictured)) {
      state.SkipWithError("a recording stepped to never showed");
      return;
    }
  }
  model->quickLookURL().set(std::nullopt);
  main.runUntilIdle();
}
BENCHMARK(quickLookStep)
    ->Name("quick look step between recordings, main thread")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
