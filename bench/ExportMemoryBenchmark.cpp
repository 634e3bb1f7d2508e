// The memory an export leaves behind: one process makes ten MP4 exports of a 12 s 1080p30 recording with
// sound, one after another, as a person exporting again and again does. The resident memory is read
// after the first export ("first MB") and after the tenth ("resident MB"); what an export took and gave
// back shows as the same figure each time, what it keeps as a rise by the count of exports. The process
// treats large blocks as the application's main has it do.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "ColourfulRecording.h"
#include "Export/Engine/ExportTestMovie.h"
#include "Export/Engine/Exporter/MediaExporter.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Product/ProcessMemory.h"
#include "Support/TestFolders.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

constexpr int memoryExports = 10;

// The process's resident memory in MB, as the kernel counts it.
double memoryResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

void exportTenMovies(benchmark::State& state) {
  const fs::path folder = fs::path(quorvel::testing::testBinaryFolder()) / "export-memory-benchmark";
  const fs::path recording = folder / "1080p 12 s.mov";
  if (!fs::exists(recording)) {
    fs::create_directories(folder);
    testing::writeExportTestMovie(recording, colourfulRecording(12));
  }
  MediaExporter exporter(ProductIdentity::current());
  const ExportKind kind{ExportMovieOptions{ExportVideoCodec::h264, ExportPictureSize::original, {1.0}}};
  const ExportTrim trim{ExportTime(0, 30), ExportTime(12 * 30, 30)};
  const fs::path made = folder / "made";
  for (auto _ : state) {
    for (int index = 0; index < memoryExports; ++index) {
      fs::remove_all(made);
      const ExportJob job = exporter.exportRecording(ExportRequest{recording, trim, kind, made, "Clip", std::nullopt});
      const auto outcome = blockingWait(job.task(), std::chrono::minutes(10));
      if (!outcome || !*outcome) return state.SkipWithError("the export failed");
      if (index == 0) state.counters["first MB"] = memoryResidentMegabytes();
    }
    state.counters["resident MB"] = memoryResidentMegabytes();
  }
}

const bool exportMemoryBenchmarksRegistered = [] {
  ProcessMemory::returnLargeBlocks();
  benchmark::RegisterBenchmark("mp4 export memory, ten 12 s 1080p30 exports", exportTenMovies)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(1);
  return true;
}();

}  // namespace
}  // namespace quorvel
