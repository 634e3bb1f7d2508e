// The application's start and its hand-in. Start: from the exec of the application, on an X server
// and session bus of the benchmark's own with an empty home, to its "capture bar ready" line, beside
// the exec of the same program up to its refusal without a display (the cost of loading it). The same
// start in a home whose library holds 100,000 read screenshots, beside the start with an empty home;
// there too the library window's first listing of all of them, beside that start. Hand-in:
// from a screenshot handed to the hand-in to its row in the index, reading aside, beside the same
// screenshot handed straight to the indexer.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <atomic>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LibraryIndex/Indexer/LibraryIndexer.h"
#include "LibraryIndex/Indexer/StoredIndexingSettings.h"
#include "LibraryIndex/Store/LibraryStore.h"
#include "ProductServices/LibraryRuntime/LibraryHandIn.h"
#include "ProductServices/LibraryRuntime/LibraryLocations.h"
#include "ProductServices/LibraryRuntime/LibraryRuntime.h"
#include "ProductServices/Settings/LiveLibraryPreferences.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/PrivateBus.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Understanding/Doubles/FakeScreenTextReader.h"
#include "Understanding/Doubles/FakeSpeechAssets.h"
#include "Understanding/Doubles/FakeTextRecogniser.h"
#include "Understanding/Doubles/FakeTranscriber.h"
#include "Support/X11/PrivateXServer.h"

// Durability is not what the large library's fill is for: while it is made, flushes to the disk are
// skipped, in this process only, so that 100,000 items take minutes rather than an hour.
namespace {
std::atomic<bool> skippingFlushes = false;
}  // namespace

extern "C" int fsync(int descriptor) {
  static const auto flush = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
  return skippingFlushes ? 0 : flush(descriptor);
}

extern "C" int fdatasync(int descriptor) {
  static const auto flush = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fdatasync"));
  return skippingFlushes ? 0 : flush(descriptor);
}

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool logHas(const fs::path& log, const std::string& line) {
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  return text.str().find(line) != std::string::npos;
}

// Starts the application with `environment`; its standard error goes to `log`.
pid_t start(const std::vector<std::string>& environment, const fs::path& log) {
  std::vector<char*> variables;
  for (const std::string& each : environment) variables.push_back(const_cast<char*>(each.c_str()));
  variables.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  char* arguments[] = {const_cast<char*>(QUORVEL_APPLICATION), nullptr};
  pid_t pid = -1;
  ::posix_spawn(&pid, QUORVEL_APPLICATION, &actions, nullptr, arguments, variables.data());
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Starts the application in `home` on a bus of its own and waits for `line` in its log; every start
// in the same home finds what the one before left.
void startUntil(benchmark::State& state, const fs::path& home, const std::string& line) {
  state.PauseTiming();
  fs::create_directories(home / "run");
  fs::permissions(home / "run", fs::perms::owner_all);
  const PrivateBus bus(home);
  const fs::path log = home / "quorvel.log";
  const std::vector<std::string> environment{"DISPLAY=" + testing::PrivateXServer::shared().display(),
                                             "DBUS_SESSION_BUS_ADDRESS=" + bus.address(), "HOME=" + home.string(),
                                             "XDG_RUNTIME_DIR=" + (home / "run").string(), "OMP_THREAD_LIMIT=1"};
  state.ResumeTiming();
  const pid_t application = start(environment, log);
  while (!logHas(log, line)) std::this_thread::sleep_for(1ms);
  state.PauseTiming();
  ::kill(application, SIGTERM);
  ::waitpid(application, nullptr, 0);
  state.ResumeTiming();
}

void execToCaptureBarReady(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const testing::TemporaryFolder home;
    state.ResumeTiming();
    startUntil(state, home.path(), "capture bar ready");
  }
}
BENCHMARK(execToCaptureBarReady)
    ->Name("exec to capture bar ready")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);
BENCHMARK(execToCaptureBarReady)
    ->Name("exec to capture bar ready, 100k items/reference")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

constexpr int largeLibraryItems = 100'000;

// A home whose library holds 100,000 screenshots over a year, made once per run through the same
// library runtime the application uses. Reading is switched off there and in the application's
// settings, so that no start spends itself on 100,000 readings: the start and the listing are measured.
const fs::path& largeLibraryHome() {
  static const testing::TemporaryFolder home;
  static const bool made = [] {
    const ProductIdentity& identity = ProductIdentity::current();
    LibraryEnvironment environment = LibraryEnvironment::scratch(
        identity, home.path(),
        [] {
          return LibraryEnvironment::Recognisers{std::make_shared<FakeTextRecogniser>(),
                                                 std::make_shared<FakeTranscriber>(),
                                                 std::make_shared<FakeScreenTextReader>(), nullptr};
        },
        std::make_shared<FakeSpeechAssets>());
    // The application's own places in that home, as it finds them when it starts there.
    const std::string ownHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "/";
    ::setenv("HOME", home.path().c_str(), 1);
    const LibraryLocations locations = LibraryLocations::standard(identity);
    ::setenv("HOME", ownHome.c_str(), 1);
    environment.locations = [locations] { return locations; };
    const auto runtime = std::make_shared<LibraryRuntime>(identity, std::move(environment));
    const fs::path pictures = locations.folders.pictures();
    fs::create_directories(pictures);
    StoredIndexingSettings applicationSwitches(
        std::make_shared<LiveLibraryPreferences>(home.path() / ".config" / identity.slug() / "settings.json"));
    for (const UnderstandingJobKind kind : allUnderstandingJobKinds) {
      runtime->environment().switching->setIndexing(false, kind);
      applicationSwitches.setIndexing(false, kind);
    }
    SerialExecutor caller("bench.library");
    skippingFlushes = true;
    blockingWait(spawn(caller, runtime->start()), 1min);
    const auto year = std::chrono::system_clock::now() - std::chrono::hours(24 * 365);
    constexpr int batch = 256;
    for (int first = 0; first < largeLibraryItems; first += batch) {
      std::vector<TaskHandle<void>> handedIn;
      for (int number = first; number < std::min(first + batch, largeLibraryItems); ++number) {
        const fs::path file = pictures / ("Screenshot " + std::to_string(number) + ".png");
        std::ofstream(file) << "picture " << number;
        handedIn.push_back(spawn(globalExecutor(Priority::utility),
                                 runtime->parts().indexer->shotSaved({file, year + std::chrono::minutes(5 * number)})));
      }
      for (TaskHandle<void>& each : handedIn) blockingWait(each, 1min);
    }
    const std::shared_ptr<LibraryStore> store = runtime->parts().store;
    const auto listed = [&] {
      const auto counted = blockingWait(spawn(caller, store->count(LibraryFilter::all)), 1min);
      return counted && *counted ? **counted : 0;
    };
    while (listed() < largeLibraryItems) std::this_thread::sleep_for(10ms);
    blockingWait(spawn(caller, runtime->stop()), 5min);
    ::sync();
    skippingFlushes = false;
    return true;
  }();
  (void)made;
  return home.path();
}

void execToCaptureBarReadyLarge(benchmark::State& state) {
  const fs::path& home = largeLibraryHome();
  for (auto _ : state) startUntil(state, home, "capture bar ready");
}
BENCHMARK(execToCaptureBarReadyLarge)
    ->Name("exec to capture bar ready, 100k items")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

void execToFirstListing(benchmark::State& state) {
  const fs::path& home = largeLibraryHome();
  for (auto _ : state) {
    startUntil(state, home, "library window lists " + std::to_string(largeLibraryItems) + " items");
  }
}
BENCHMARK(execToFirstListing)
    ->Name("first listing, 100k items")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(execToCaptureBarReadyLarge)
    ->Name("first listing, 100k items/reference")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

void execToRefusal(benchmark::State& state) {
  testing::TemporaryFolder home;
  for (auto _ : state) {
    const pid_t application = start({"HOME=" + home.path().string(), "OMP_THREAD_LIMIT=1"}, home / "refusal.log");
    ::waitpid(application, nullptr, 0);
  }
}
BENCHMARK(execToRefusal)
    ->Name("exec to capture bar ready/reference")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

const ProductIdentity benchIdentity{"Bench", "org.example.bench"};

// A started library on a scratch folder whose readers answer at once.
struct StartedLibrary {
  testing::TemporaryFolder folder;
  std::shared_ptr<LibraryRuntime> runtime = std::make_shared<LibraryRuntime>(
      benchIdentity, LibraryEnvironment::scratch(
                         benchIdentity, folder.path(),
                         [] {
                           return LibraryEnvironment::Recognisers{std::make_shared<FakeTextRecogniser>(),
                                                                  std::make_shared<FakeTranscriber>(),
                                                                  std::make_shared<FakeScreenTextReader>(), nullptr};
                         },
                         std::make_shared<FakeSpeechAssets>()));
  SerialExecutor caller{"bench.caller"};
  fs::path pictures = LibraryLocations::under(benchIdentity, folder.path()).folders.pictures();

  StartedLibrary() {
    fs::create_directories(pictures);
    blockingWait(spawn(caller, runtime->start()), 1min);
  }
  ~StartedLibrary() { blockingWait(spawn(caller, runtime->stop()), 1min); }

  fs::path newShot(int number) const {
    const fs::path file = pictures / ("Shot " + std::to_string(number) + ".png");
    std::ofstream(file) << "picture";
    return file;
  }

  bool isListed(const fs::path& file) {
    const auto listed = blockingWait(spawn(caller, runtime->parts().store->items(LibraryFilter::all, 1, 0)), 1min);
    return listed && *listed && !(*listed)->empty() && (*listed)->front().fileURL == file;
  }
};

void handInToIndexRow(benchmark::State& state) {
  StartedLibrary library;
  const auto handIn =
      LibraryHandIn::over(library.runtime, LibraryHandIn::defaultPatience, globalExecutor(Priority::utility));
  int number = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path file = library.newShot(++number);
    state.ResumeTiming();
    blockingWait(spawn(library.caller, handIn->shotSaved({file, std::chrono::system_clock::now()})), 1min);
    while (!library.isListed(file)) std::this_thread::sleep_for(100us);
  }
}
BENCHMARK(handInToIndexRow)->Name("hand-in to index row")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

void indexerToIndexRow(benchmark::State& state) {
  StartedLibrary library;
  int number = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path file = library.newShot(++number);
    state.ResumeTiming();
    blockingWait(
        spawn(library.caller, library.runtime->parts().indexer->shotSaved({file, std::chrono::system_clock::now()})),
        1min);
    while (!library.isListed(file)) std::this_thread::sleep_for(100us);
  }
}
BENCHMARK(indexerToIndexRow)
    ->Name("hand-in to index row/reference")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(50);

}  // namespace
}  // namespace quorvel
