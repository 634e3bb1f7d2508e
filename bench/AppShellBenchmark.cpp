// The application's start and its hand-in. Start: from the exec of the application, on an X server
// and session bus of the benchmark's own with an empty home, to its "capture bar ready" line, beside
// the exec of the same program up to its refusal without a display (the cost of loading it). Hand-in:
// from a screenshot handed to the hand-in to its row in the index, reading aside, beside the same
// screenshot handed straight to the indexer.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LibraryIndex/Indexer/LibraryIndexer.h"
#include "LibraryIndex/Store/LibraryStore.h"
#include "ProductServices/LibraryRuntime/LibraryHandIn.h"
#include "ProductServices/LibraryRuntime/LibraryLocations.h"
#include "ProductServices/LibraryRuntime/LibraryRuntime.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/PrivateBus.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Understanding/Doubles/FakeScreenTextReader.h"
#include "Understanding/Doubles/FakeSpeechAssets.h"
#include "Understanding/Doubles/FakeTextRecogniser.h"
#include "Understanding/Doubles/FakeTranscriber.h"
#include "X11/PrivateXServer.h"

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

void execToCaptureBarReady(benchmark::State& state) {
  testing::PrivateXServer& server = testing::PrivateXServer::shared();
  for (auto _ : state) {
    state.PauseTiming();
    testing::TemporaryFolder home;
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all);
    PrivateBus bus(home.path());
    const fs::path log = home / "quorvel.log";
    const std::vector<std::string> environment{
        "DISPLAY=" + server.display(), "DBUS_SESSION_BUS_ADDRESS=" + bus.address(), "HOME=" + home.path().string(),
        "XDG_RUNTIME_DIR=" + (home / "run").string(), "OMP_THREAD_LIMIT=1"};
    state.ResumeTiming();
    const pid_t application = start(environment, log);
    while (!logHas(log, "capture bar ready")) std::this_thread::sleep_for(1ms);
    state.PauseTiming();
    ::kill(application, SIGTERM);
    ::waitpid(application, nullptr, 0);
    state.ResumeTiming();
  }
}
BENCHMARK(execToCaptureBarReady)
    ->Name("exec to capture bar ready")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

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
  LibraryHandIn handIn(library.runtime, globalExecutor(Priority::utility));
  int number = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path file = library.newShot(++number);
    state.ResumeTiming();
    blockingWait(spawn(library.caller, handIn.shotSaved({file, std::chrono::system_clock::now()})), 1min);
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
