// What returning large blocks to the system costs in speed: the application's main has each block from
// glibc's mapping threshold up be a mapping of its own, whose pages fault afresh at every use, where a
// process left alone reuses freed heap. Each measure runs in a fresh child process that returns large
// blocks as main does; its reference runs the same work in a child that leaves glibc alone:
//   - an MP4 export of a 20 s trim of a 1080p30 recording with sound, at its own size;
//   - a GIF export of 20 s of that recording at 800 px and 25 pictures a second;
//   - the size estimate of that GIF, from its sampled runs;
//   - a screenshot of a full-HD display with a photo on it, from the capture to its PNG file, as the
//     mean of ten after a first.
// The time is the work's own, without the child's start; "CPU s" is the child's processor time in it and
// "page faults" the faults it took then, which unlike the times do not swing with the computer's load.
// The two kinds of child run in turns, so that both meet the same load on a busy computer.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "CaptureBar/Shots/FixedShotsFolder.h"
#include "CaptureBar/Shots/ShotFileWriter.h"
#include "ColourfulRecording.h"
#include "Export/Engine/ExportTestMovie.h"
#include "Export/Engine/Exporter/MediaExporter.h"
#include "Export/Engine/GIF/GIFExportPlan.h"
#include "Export/Plan/ExportPlan.h"
#include "PhotoPicture.h"
#include "ProductServices/X11/LiveScreenshotCapturer.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Desktop/PanelMarker.h"
#include "QuorvelCore/Product/ProcessMemory.h"
#include "Support/TestFolders.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

const fs::path blockFolder = fs::path(quorvel::testing::testBinaryFolder()) / "large-block-benchmark";

// Wall and processor seconds and page faults of one piece of work; negative wall seconds when it failed.
struct Spent {
  double wall = -1;
  double processor = 0;
  double faults = 0;
};

// The processor seconds and page faults of this process so far.
Spent processorSpent() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return {0,
          static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6,
          static_cast<double>(usage.ru_minflt + usage.ru_majflt)};
}

// `work` in a child forked from this process, which has no threads of its own yet, so that the child
// starts as the application does: glibc untouched until the child chooses. `work` returns false when
// it failed; its preparation is not counted.
Spent inChild(bool returnLargeBlocks, const std::function<bool(const std::function<void()>& start)>& work) {
  int ends[2];
  if (::pipe(ends) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    if (returnLargeBlocks) ProcessMemory::returnLargeBlocks();
    auto wallStart = std::chrono::steady_clock::now();
    Spent processorStart = processorSpent();
    const bool done = work([&] {
      wallStart = std::chrono::steady_clock::now();
      processorStart = processorSpent();
    });
    Spent spent;
    if (done) {
      const Spent processorEnd = processorSpent();
      spent.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
      spent.processor = processorEnd.processor - processorStart.processor;
      spent.faults = processorEnd.faults - processorStart.faults;
    }
    const bool told = ::write(ends[1], &spent, sizeof spent) == static_cast<ssize_t>(sizeof spent);
    ::_exit(told ? 0 : 1);
  }
  ::close(ends[1]);
  Spent spent;
  if (child < 0 || ::read(ends[0], &spent, sizeof spent) != static_cast<ssize_t>(sizeof spent)) spent = {};
  ::close(ends[0]);
  if (child > 0) ::waitpid(child, nullptr, 0);
  return spent;
}

// The reference's runs, made in turns with the measure's and kept here until the reference reports
// them: a busy computer's load drifts over the minutes a measure takes, and runs taken in turns meet
// the same load.
std::map<std::string, std::deque<Spent>>& referenceRuns() {
  static std::map<std::string, std::deque<Spent>> runs;
  return runs;
}

// Each iteration of the measure (`returnLargeBlocks`) runs the work in a child of each kind, in turns
// which goes first; the reference's iteration reports a run kept so, or runs its child when there is
// none.
void measureInChildren(benchmark::State& state, const std::string& measure, bool returnLargeBlocks,
                       const std::function<bool(const std::function<void()>& start)>& work) {
  std::deque<Spent>& kept = referenceRuns()[measure];
  double processor = 0, faults = 0;
  for (auto _ : state) {
    Spent spent;
    if (returnLargeBlocks) {
      const bool referenceFirst = kept.size() % 2 == 1;
      if (referenceFirst) kept.push_back(inChild(false, work));
      spent = inChild(true, work);
      if (!referenceFirst) kept.push_back(inChild(false, work));
    } else if (!kept.empty()) {
      spent = kept.front();
      kept.pop_front();
    } else {
      spent = inChild(false, work);
    }
    if (spent.wall < 0) return state.SkipWithError("the work failed");
    state.SetIterationTime(spent.wall);
    processor += spent.processor;
    faults += spent.faults;
  }
  state.counters["CPU s"] = processor / static_cast<double>(state.iterations());
  state.counters["page faults"] = faults / static_cast<double>(state.iterations());
}

fs::path blockRecording() {
  const fs::path recording = blockFolder / "1080p 22 s.mov";
  if (!fs::exists(recording)) {
    fs::create_directories(blockFolder);
    testing::writeExportTestMovie(recording, colourfulRecording(22));
  }
  return recording;
}

bool exportOnce(const ExportKind& kind, const std::function<void()>& start) {
  const fs::path made = blockFolder / "made";
  fs::remove_all(made);
  MediaExporter exporter(ProductIdentity::current());
  const ExportTrim trim{ExportTime(30, 30), ExportTime(630, 30)};
  start();
  const ExportJob job =
      exporter.exportRecording(ExportRequest{blockRecording(), trim, kind, made, "Clip", std::nullopt});
  const auto outcome = blockingWait(job.task(), std::chrono::minutes(10));
  return outcome && *outcome;
}

void mp4Export(benchmark::State& state, bool returnLargeBlocks) {
  blockRecording();
  measureInChildren(state, "mp4", returnLargeBlocks, [](const std::function<void()>& start) {
    return exportOnce(ExportKind{ExportMovieOptions{ExportVideoCodec::h264, ExportPictureSize::original, {1.0}}},
                      start);
  });
}

void gifExport(benchmark::State& state, bool returnLargeBlocks) {
  blockRecording();
  measureInChildren(state, "gif", returnLargeBlocks, [](const std::function<void()>& start) {
    return exportOnce(ExportKind{ExportGIFOptions{ExportGIFWidth::w800, ExportGIFFrameRate::fps25}}, start);
  });
}

void gifEstimate(benchmark::State& state, bool returnLargeBlocks) {
  blockRecording();
  measureInChildren(state, "gif estimate", returnLargeBlocks, [](const std::function<void()>& start) {
    auto opened = ExportOpenedMovie::load(blockRecording(), ExportCancellation());
    if (!opened) return false;
    GIFExportPlan plan;
    plan.movie = &*opened;
    plan.first = ExportTime(30, 30);
    plan.end = ExportTime(630, 30);
    plan.size = ExportPlan::gifSize(opened->storedSize(), ExportGIFWidth::w800);
    plan.frameRate = ExportGIFFrameRate::fps25;
    plan.frameCount = ExportPlan::gifFrameCount(20, ExportGIFFrameRate::fps25);
    start();
    return plan.estimate(ExportCancellation()).has_value();
  });
}

constexpr int shotWidth = 1920, shotHeight = 1080;
constexpr int timedShots = 10;

// A display with a photo full screen, drawn once; each child reads it over a connection of its own.
struct PhotoDisplay {
  testing::PrivateXServer server{shotWidth, shotHeight};
  testing::TestClient client{server.display()};

  PhotoDisplay() {
    const xcb_window_t desktop = client.create({.rect = {0, 0, shotWidth, shotHeight}, .colour = 0xFFFFFF});
    client.draw(desktop, bench::photoPicture(shotWidth, shotHeight, 2));
  }
};

PhotoDisplay& photoDisplay() {
  static PhotoDisplay display;
  return display;
}

void displayScreenshot(benchmark::State& state, bool returnLargeBlocks) {
  const std::string display = photoDisplay().server.display();
  const fs::path folder = blockFolder / "shots";
  fs::create_directories(folder);
  measureInChildren(state, "screenshot", returnLargeBlocks, [&](const std::function<void()>& start) {
    auto connection = X11Connection::open(display);
    if (!connection) return false;
    const auto lister =
        std::make_shared<LiveWindowLister>(*connection, std::make_shared<LiveDisplayLister>(*connection, 1),
                                           PanelMarker::atomName(ProductIdentity::current()), ::getpid());
    if (!lister->listContent()) return false;
    LiveScreenshotCapturer capturer(lister);
    const DisplayID target = lister->content()->displays.front().description.id;
    const ShotFileWriter files(std::make_shared<FixedShotsFolder>(folder), ProductIdentity::current(), "UTC",
                               {ShotFileWriter::allPlacements.begin(), ShotFileWriter::allPlacements.end()},
                               ShotFileWriter::writingWithoutOverwriting());
    const auto shoot = [&] {
      const auto shot = capturer.captureNow({DisplayTarget{target}, false, false});
      if (!shot) return false;
      const auto bytes = shot->picture->encoded(ScreenshotFormat::png);
      if (!bytes) return false;
      const auto file = files.write(*bytes, shot->capturedAt, ScreenshotFormat::png);
      return file.has_value();
    };
    if (!shoot()) return false;
    start();
    for (int shot = 0; shot < timedShots; ++shot) {
      if (!shoot()) return false;
    }
    return true;
  });
  fs::remove_all(folder);
  state.counters["shots"] = timedShots;
}

const bool largeBlockBenchmarksRegistered = [] {
  const std::pair<const char*, void (*)(benchmark::State&, bool)> measures[] = {
      {"large blocks returned: mp4 20 s trim of 1080p30", mp4Export},
      {"large blocks returned: gif 20 s of 1080p30 at 800 px 25 fps", gifExport},
      {"large blocks returned: gif size estimate", gifEstimate},
      {"large blocks returned: display to png file, ten after a first", displayScreenshot},
  };
  for (const auto& [name, measure] : measures) {
    for (const bool returning : {true, false}) {
      const std::string named = returning ? std::string(name) : std::string(name) + "/reference";
      benchmark::RegisterBenchmark(named.c_str(), measure, returning)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime()
          ->Iterations(1)
          ->Repetitions(3);
    }
  }
  return true;
}();

}  // namespace
}  // namespace quorvel
