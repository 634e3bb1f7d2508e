#include "PictureFiles/BoundedHeicDecoder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "PictureFiles/HeicDecoderChildProtocol.h"
#include "PictureFiles/PictureLimits.h"
#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Files/FileDescriptor.h"
#include "QuorvelCore/Product/Logging.h"

extern char** environ;

namespace quorvel::BoundedHeicDecoder {
namespace {

using namespace HeicDecoderChildProtocol;

const std::shared_ptr<spdlog::logger>& picturesLog() {
  static const std::shared_ptr<spdlog::logger> logger = QuorvelCore::logger("pictures");
  return logger;
}

bool liesWithin(const std::filesystem::path& file, const std::filesystem::path& folder) {
  const std::filesystem::path relative = file.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

// The decoder in the libexec folder of a packaged application, found from its executable; a program that
// itself lies in the build tree takes the build tree's. Nothing when neither holds one: a program
// elsewhere never runs what lies at a path compiled into it.
const std::optional<std::filesystem::path>& installedChild() {
  static const std::optional<std::filesystem::path> path = []() -> std::optional<std::filesystem::path> {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    std::filesystem::path installed = (executable.parent_path() / QUORVEL_HEIC_DECODER_INSTALLED).lexically_normal();
    if (access(installed.c_str(), X_OK) == 0) return installed;
    const std::filesystem::path buildTree = std::filesystem::weakly_canonical(QUORVEL_BUILD_TREE, error);
    if (!error && liesWithin(executable, buildTree)) return std::filesystem::path(QUORVEL_HEIC_DECODER_BUILT);
    return std::nullopt;
  }();
  return path;
}

struct Substitution {
  std::vector<std::string> command;
  std::optional<std::int64_t> wallSeconds;
};

std::mutex substitutionMutex;
std::optional<Substitution> substitution;

// The program and its leading arguments.
std::optional<std::vector<std::string>> childCommand() {
  {
    const std::lock_guard lock(substitutionMutex);
    if (substitution) return substitution->command;
  }
  const std::optional<std::filesystem::path>& installed = installedChild();
  if (!installed) return std::nullopt;
  return std::vector<std::string>{installed->string()};
}

// The turns of the children across the process, given in the order they were asked for, to calls that
// block in decode() and to tasks that await theirs alike. A task first in line is served by whoever
// frees a turn, so the first in line is never a task while a turn is free.
class Turns {
 public:
  static Turns& shared() {
    static Turns turns;
    return turns;
  }

  std::uint64_t ticket() {
    const std::lock_guard lock(mutex_);
    return nextTicket_++;
  }

  // False when `stop` was requested before the turn came.
  bool take(const std::stop_token& stop) {
    std::vector<Continuation<bool>> served;
    bool given = false;
    {
      std::unique_lock lock(mutex_);
      const std::uint64_t ticket = nextTicket_++;
      waiting_.push_back({ticket, std::nullopt});
      given =
          changed_.wait(lock, stop, [&] { return running_ < decodingsAtOnce && waiting_.front().ticket == ticket; });
      std::erase_if(waiting_, [&](const Waiter& waiter) { return waiter.ticket == ticket; });
      if (given) ++running_;
      served = serveTasks();
    }
    // The next in line may be served now, whether this one took its turn or left.
    changed_.notify_all();
    for (const Continuation<bool>& task : served) task.resume(true);
    return given;
  }

  // Resumes `task` with true once its turn comes, or with false when `stop` was requested first.
  void await(Continuation<bool> task, std::uint64_t ticket, const std::stop_token& stop) {
    bool queued = false;
    std::vector<Continuation<bool>> served;
    {
      const std::lock_guard lock(mutex_);
      // Checked under the lock: a stop requested after this finds the task in line and withdraws it.
      if (!stop.stop_requested()) {
        waiting_.push_back({ticket, std::move(task)});
        queued = true;
        served = serveTasks();
      }
    }
    if (!queued) return task.resume(false);
    for (const Continuation<bool>& next : served) next.resume(true);
  }

  // A task that stops waiting; nothing when it was served already.
  void withdraw(std::uint64_t ticket) {
    std::optional<Continuation<bool>> withdrawn;
    std::vector<Continuation<bool>> served;
    {
      const std::lock_guard lock(mutex_);
      const auto waiter =
          std::ranges::find_if(waiting_, [&](const Waiter& candidate) { return candidate.ticket == ticket; });
      if (waiter == waiting_.end()) return;
      withdrawn = std::move(waiter->task);
      waiting_.erase(waiter);
      served = serveTasks();
    }
    changed_.notify_all();
    if (withdrawn) withdrawn->resume(false);
    for (const Continuation<bool>& task : served) task.resume(true);
  }

  void give() {
    std::vector<Continuation<bool>> served;
    {
      const std::lock_guard lock(mutex_);
      --running_;
      served = serveTasks();
    }
    changed_.notify_all();
    for (const Continuation<bool>& task : served) task.resume(true);
  }

 private:
  struct Waiter {
    std::uint64_t ticket = 0;
    // Nothing for a call that blocks.
    std::optional<Continuation<bool>> task;
  };

  // Gives the free turns to the tasks first in line; they are resumed once the lock is let go.
  std::vector<Continuation<bool>> serveTasks() {
    std::vector<Continuation<bool>> served;
    while (running_ < decodingsAtOnce && !waiting_.empty() && waiting_.front().task) {
      ++running_;
      served.push_back(std::move(*waiting_.front().task));
      waiting_.pop_front();
    }
    return served;
  }

  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<Waiter> waiting_;
  std::uint64_t nextTicket_ = 0;
  int running_ = 0;
};

// A memory file on a descriptor above those the child is given, so that placing one there never
// overwrites the other or keeps its close-on-exec flag.
FileDescriptor memoryFile(const char* name) {
  const FileDescriptor created(memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (!created.isOpen()) return {};
  return FileDescriptor(fcntl(created.get(), F_DUPFD_CLOEXEC, pixelsDescriptor + 1));
}

FileDescriptor sealedCopy(std::span<const std::uint8_t> bytes) {
  FileDescriptor file = memoryFile("quorvel-heic-file");
  if (!file.isOpen() || !file.writeAll(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) ||
      fcntl(file.get(), F_ADD_SEALS, F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE) != 0) {
    return {};
  }
  return file;
}

// The child's process ID, or nothing when it could not be started. Every argument is made before the
// spawn, which runs nothing of ours between its fork and its exec. The child leads a process group of its
// own, so that whatever it leaves behind is ended with it.
std::optional<pid_t> start(const FileDescriptor& file, const FileDescriptor& pixels, bool keepAlpha,
                           const Bounds& bounds) {
  std::optional<std::vector<std::string>> command = childCommand();
  if (!command) {
    picturesLog()->error("no HEIC decoder is installed at {} beside this program", QUORVEL_HEIC_DECODER_INSTALLED);
    return std::nullopt;
  }
  command->push_back(std::to_string(bounds.addressSpaceBytes));
  command->push_back(std::to_string(bounds.cpuSeconds));
  command->push_back(keepAlpha ? "alpha" : "opaque");
  std::vector<char*> arguments;
  for (std::string& argument : *command) arguments.push_back(argument.data());
  arguments.push_back(nullptr);
  const std::string& path = command->front();

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  // The application blocks the signals it reads through a descriptor; the child takes every signal as
  // the system does by default, the bound's SIGXCPU among them.
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, file.get(), fileDescriptor);
  posix_spawn_file_actions_adddup2(&actions, pixels.get(), pixelsDescriptor);
  posix_spawn_file_actions_addclosefrom_np(&actions, pixelsDescriptor + 1);
  pid_t child = 0;
  const int error = posix_spawn(&child, path.c_str(), &actions, &attributes, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    picturesLog()->error("the HEIC decoder {} could not be started: {}", path, std::strerror(error));
    return std::nullopt;
  }
  return child;
}

// The picture the child left in `pixels`, mapped where it lies; nothing, and a line in the log, when the
// file does not hold a picture of the size its header gives. Sealed first, so that nothing left of the
// child can shrink the file under the mapping.
std::optional<PictureDecoders::TransparentPixels> pictureIn(const FileDescriptor& pixels) {
  Header header;
  struct stat status {};
  if (fcntl(pixels.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW) != 0 || fstat(pixels.get(), &status) != 0) {
    picturesLog()->error("the HEIC decoder's picture could not be sealed: {}", std::strerror(errno));
    return std::nullopt;
  }
  if (pread(pixels.get(), &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) {
    picturesLog()->error("the HEIC decoder said it decoded a picture but wrote none");
    return std::nullopt;
  }
  // Whatever the child wrote, checked before it is multiplied.
  const bool allowed = PictureLimits::allows(header.width, header.height);
  const std::int64_t rowBytes = allowed ? 4 * static_cast<std::int64_t>(header.width) : 0;
  const std::int64_t size = rowBytes * header.height;
  if (!allowed || status.st_size != pixelsOffset + size) {
    picturesLog()->error("the HEIC decoder gave a picture of {} x {} in {} bytes", header.width, header.height,
                         status.st_size);
    return std::nullopt;
  }
  const auto bytes = static_cast<std::size_t>(size);
  void* mapped = mmap(nullptr, bytes, PROT_READ, MAP_SHARED, pixels.get(), pixelsOffset);
  if (mapped == MAP_FAILED) {
    picturesLog()->error("the HEIC decoder's picture could not be mapped: {}", std::strerror(errno));
    return std::nullopt;
  }
  const std::shared_ptr<const void> mapping(mapped, [bytes](const void* at) { munmap(const_cast<void*>(at), bytes); });
  const std::span<const std::uint8_t> rows(static_cast<const std::uint8_t*>(mapped), bytes);
  return PictureDecoders::TransparentPixels{
      PixelImage{header.width, header.height, rowBytes, PixelBytes(rows, mapping)}, header.hasAlpha != 0};
}

void killThrough(const FileDescriptor& process) { syscall(SYS_pidfd_send_signal, process.get(), SIGKILL, nullptr, 0); }

enum class Wait { ended, pastWallBound, cancelled };

// Waits for the child to end within the wall bound, and kills it when it does not or when `stop` is
// requested. Without a process descriptor (a kernel before 5.3) only the CPU bound holds.
Wait awaitEnd(pid_t child, const Bounds& bounds, const std::stop_token& stop) {
  // Through syscall(2): glibc 2.36's header declares its wrappers without C linkage.
  const FileDescriptor process(static_cast<int>(syscall(SYS_pidfd_open, child, 0)));
  if (!process.isOpen()) {
    // Left unreaped, so that its process group is still its own when it is ended.
    siginfo_t ended{};
    while (waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    return Wait::ended;
  }
  std::atomic<bool> cancelled = false;
  const std::stop_callback killOnStop(stop, [&] {
    cancelled = true;
    killThrough(process);
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(bounds.wallSeconds);
  pollfd ended{process.get(), POLLIN, 0};
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const int polled = poll(&ended, 1, static_cast<int>(std::max<std::int64_t>(0, left.count())));
    if (polled > 0 || (polled < 0 && errno != EINTR)) return cancelled ? Wait::cancelled : Wait::ended;
    if (polled == 0) {
      killThrough(process);
      return Wait::pastWallBound;
    }
  }
}

Ending endingOf(int status, double cpuSeconds, const Bounds& bounds) {
  if (WIFEXITED(status)) {
    switch (WEXITSTATUS(status)) {
      case decoded:
        return Ending::decoded;
      case refused:
        return Ending::refused;
      case outOfMemory:
        return Ending::addressSpaceBound;
      default:
        return Ending::failed;
    }
  }
  const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  if (signal == SIGXCPU || (signal == SIGKILL && cpuSeconds >= static_cast<double>(bounds.cpuSeconds))) {
    return Ending::cpuTimeBound;
  }
  if (signal == SIGSEGV || signal == SIGBUS || signal == SIGABRT || signal == SIGILL || signal == SIGFPE) {
    return Ending::crashed;
  }
  return Ending::failed;
}

double seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; }

Outcome givenUp() {
  picturesLog()->debug("a HEIC decoding was given up before it started");
  Outcome outcome;
  outcome.ending = Ending::cancelled;
  return outcome;
}

}  // namespace

Bounds standardBounds() {
  // The pixels and the planes beside them, and the decoder's smaller allocations and its stack; a grid
  // of 7168 x 7168 pixels took 9 s of CPU time on a loaded computer, and the largest picture allowed
  // takes about twice that; on the clock, four times the CPU bound for a computer busy with other work.
  Bounds bounds{PictureLimits::largestDecodingBytes + (std::int64_t{64} << 20), 30, 120};
  const std::lock_guard lock(substitutionMutex);
  if (substitution && substitution->wallSeconds) bounds.wallSeconds = *substitution->wallSeconds;
  return bounds;
}

bool refusesTheFile(Ending ending) {
  switch (ending) {
    case Ending::refused:
    case Ending::addressSpaceBound:
    case Ending::cpuTimeBound:
    case Ending::crashed:
      return true;
    case Ending::decoded:
    case Ending::wallTimeBound:
    case Ending::cancelled:
    case Ending::failed:
      return false;
  }
  return false;
}

struct TurnGiver {
  static Turn given() { return {}; }
};

Turn::Turn(Turn&& other) noexcept : held_(std::exchange(other.held_, false)) {}

Turn& Turn::operator=(Turn&& other) noexcept {
  if (this != &other) {
    if (held_) Turns::shared().give();
    held_ = std::exchange(other.held_, false);
  }
  return *this;
}

Turn::~Turn() {
  if (held_) Turns::shared().give();
}

Task<std::optional<Turn>> nextTurn() {
  Turns& turns = Turns::shared();
  const std::uint64_t ticket = turns.ticket();
  const std::stop_token stop = currentStopToken();
  const CancellationHandler withdraw([&turns, ticket] { turns.withdraw(ticket); });
  auto wait = [&turns, ticket, stop](Continuation<bool> task) { turns.await(std::move(task), ticket, stop); };
  const bool given = co_await withContinuation<bool>(std::move(wait));
  if (!given) co_return std::nullopt;
  co_return TurnGiver::given();
}

std::optional<Turn> waitForTurn(const std::stop_token& stop) {
  if (!Turns::shared().take(stop)) return std::nullopt;
  return TurnGiver::given();
}

Outcome decode(std::span<const std::uint8_t> bytes, bool keepAlpha, const Bounds& bounds, std::stop_token stop) {
  // Taken before the bytes are copied, so that the waiting calls hold no second copy of their files.
  const std::optional<Turn> turn = waitForTurn(stop);
  if (!turn) return givenUp();
  return decode(*turn, bytes, keepAlpha, bounds, stop);
}

Outcome decode(const Turn&, std::span<const std::uint8_t> bytes, bool keepAlpha, const Bounds& bounds,
               std::stop_token stop) {
  if (stop.stop_requested()) return givenUp();
  Outcome outcome;
  const FileDescriptor file = sealedCopy(bytes);
  const FileDescriptor pixels = memoryFile("quorvel-heic-pixels");
  if (!file.isOpen() || !pixels.isOpen()) {
    picturesLog()->error("no memory file for the HEIC decoder: {}", std::strerror(errno));
    return outcome;
  }
  const std::optional<pid_t> child = start(file, pixels, keepAlpha, bounds);
  if (!child) return outcome;
  const Wait waited = awaitEnd(*child, bounds, stop);
  // The child is ended and not yet reaped, so its process ID still names its group alone.
  ::kill(-*child, SIGKILL);
  int status = 0;
  rusage usage{};
  while (wait4(*child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      picturesLog()->error("the HEIC decoder {} could not be waited for: {}", *child, std::strerror(errno));
      return outcome;
    }
  }
  outcome.peakResidentBytes = std::int64_t{usage.ru_maxrss} * 1024;
  outcome.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  switch (waited) {
    case Wait::ended:
      outcome.ending = endingOf(status, outcome.cpuSeconds, bounds);
      break;
    case Wait::pastWallBound:
      outcome.ending = Ending::wallTimeBound;
      break;
    case Wait::cancelled:
      outcome.ending = Ending::cancelled;
      break;
  }
  switch (outcome.ending) {
    case Ending::decoded:
      outcome.picture = pictureIn(pixels);
      if (!outcome.picture) outcome.ending = Ending::failed;
      break;
    case Ending::refused:
      break;
    case Ending::addressSpaceBound:
      picturesLog()->warn("a HEIC file was refused: its decoding reached the address space bound of {} MB",
                          bounds.addressSpaceBytes >> 20);
      break;
    case Ending::cpuTimeBound:
      picturesLog()->warn("a HEIC file was refused: its decoding reached the CPU time bound of {} s",
                          bounds.cpuSeconds);
      break;
    case Ending::wallTimeBound:
      picturesLog()->warn("a HEIC decoding was stopped at the time bound of {} s", bounds.wallSeconds);
      break;
    case Ending::crashed:
      picturesLog()->warn("a HEIC file was refused: its decoder crashed with signal {} (SIG{})", WTERMSIG(status),
                          sigabbrev_np(WTERMSIG(status)));
      break;
    case Ending::cancelled:
      picturesLog()->debug("a HEIC decoding was stopped by its caller");
      break;
    case Ending::failed:
      if (WIFEXITED(status) && WEXITSTATUS(status) == unwritten) {
        picturesLog()->error("the HEIC decoder could not write the picture it decoded");
      } else if (!WIFEXITED(status) || WEXITSTATUS(status) != decoded) {
        // A picture that did not hold what the decoder said is told where it is read.
        picturesLog()->error("the HEIC decoder ended with status {:#x}", status);
      }
      break;
  }
  return outcome;
}

SubstitutedChild::SubstitutedChild(std::vector<std::string> command, std::optional<std::int64_t> wallSeconds) {
  const std::lock_guard lock(substitutionMutex);
  substitution = Substitution{std::move(command), wallSeconds};
}

SubstitutedChild::~SubstitutedChild() {
  const std::lock_guard lock(substitutionMutex);
  substitution.reset();
}

}  // namespace quorvel::BoundedHeicDecoder

namespace quorvel::PictureDecoders {

// Stopped with the task that asks, such as a thumbnail whose view was left.
std::optional<TransparentPixels> decodeHeicKeepingAlpha(std::span<const std::uint8_t> bytes) {
  return BoundedHeicDecoder::decode(bytes, true, BoundedHeicDecoder::standardBounds(), currentStopToken()).picture;
}

std::optional<PixelImage> decodeHeic(std::span<const std::uint8_t> bytes) {
  BoundedHeicDecoder::Outcome outcome =
      BoundedHeicDecoder::decode(bytes, false, BoundedHeicDecoder::standardBounds(), currentStopToken());
  if (!outcome.picture) return std::nullopt;
  return std::move(outcome.picture->pixels);
}

}  // namespace quorvel::PictureDecoders
