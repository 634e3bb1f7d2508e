#pragma once
// HEIC files from outside the application are decoded in a child process that the system bounds in
// address space and CPU time, since no reading of the file's boxes predicts all that libheif may do
// with it. The file's bytes go to the child in a sealed memory file, the pixels come back in another,
// mapped where they lie; a child stopped by a bound is reaped and its files closed before the call
// returns, and a line in the log names the bound. The call waits for the child: never make it on the
// main thread.
//
// At most `decodingsAtOnce` children run at once across the process, since each may map its whole bound;
// later calls wait for a turn, oldest first, or take one they awaited beforehand (nextTurn), so that a
// task holds no thread while it waits. A call whose stop token is requested stops waiting, or has its
// child killed, and returns once the child is reaped; the kill comes at once only where the kernel gives a
// process descriptor (5.3 and later), elsewhere the child runs on to its CPU bound.
#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "PictureFiles/PictureDecoders.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel::BoundedHeicDecoder {

// Two keep the children's memory together under a gigabyte while one slow file never holds up every
// other HEIC picture.
inline constexpr int decodingsAtOnce = 2;

struct Bounds {
  // What the decoding may map beyond the child's own code and the file's bytes.
  std::int64_t addressSpaceBytes = 0;
  std::int64_t cpuSeconds = 0;
  // On the clock: a child that waits uses no CPU time, and libde265 waits on a lock for ever when an
  // allocation failed at the wrong moment.
  std::int64_t wallSeconds = 0;
};

// Room for the largest picture PictureLimits allows with libheif's planes beside it, and time for it
// twice over on a loaded computer.
Bounds standardBounds();

enum class Ending {
  decoded,
  // Not a picture, or one the box reader refuses: the usual unreadable file.
  refused,
  addressSpaceBound,
  cpuTimeBound,
  // Tells of the computer as much as of the file: a busy one may take this long over an ordinary picture.
  wallTimeBound,
  // Its caller stopped it, waiting or running.
  cancelled,
  // Ended by a signal of a fault (SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE): the file is refused too.
  crashed,
  // Ended by another signal, could not be started, or left no picture where it said it decoded one.
  failed,
};

struct Outcome {
  std::optional<PictureDecoders::TransparentPixels> picture;
  Ending ending = Ending::failed;
  // The child's own figures from the system, whatever its ending.
  std::int64_t peakResidentBytes = 0;
  double cpuSeconds = 0;
};

// Whether the ending tells of the file itself, which will end the same way however often it is decoded;
// a decoding stopped by its caller, by the clock, or one that could not run tells nothing of it.
bool refusesTheFile(Ending ending);

struct TurnGiver;

// One of the `decodingsAtOnce` turns; given back when it goes, from any thread.
class Turn {
 public:
  Turn(Turn&& other) noexcept;
  Turn& operator=(Turn&& other) noexcept;
  Turn(const Turn&) = delete;
  ~Turn();

 private:
  friend TurnGiver;
  Turn() = default;

  bool held_ = true;
};

// The next turn, in line with the calls that wait in decode(), awaited without holding a thread;
// nothing when the task is cancelled first.
Task<std::optional<Turn>> nextTurn();
// The same, waited for on the calling thread; nothing when `stop` is requested first.
std::optional<Turn> waitForTurn(const std::stop_token& stop);

// The primary picture, its transparency kept where `keepAlpha`, else blended onto white; waits for a turn.
Outcome decode(std::span<const std::uint8_t> bytes, bool keepAlpha, const Bounds& bounds = standardBounds(),
               std::stop_token stop = {});
// The same within a turn the caller holds.
Outcome decode(const Turn& turn, std::span<const std::uint8_t> bytes, bool keepAlpha,
               const Bounds& bounds = standardBounds(), std::stop_token stop = {});

// Starts `command` with the usual arguments after it in place of the decoder for as long as it lives,
// the standard bounds' clock at `wallSeconds` where given: for tests of how a child that misbehaves is
// met.
class SubstitutedChild {
 public:
  explicit SubstitutedChild(std::vector<std::string> command, std::optional<std::int64_t> wallSeconds = std::nullopt);
  SubstitutedChild(const SubstitutedChild&) = delete;
  SubstitutedChild& operator=(const SubstitutedChild&) = delete;
  ~SubstitutedChild();
};

}  // namespace quorvel::BoundedHeicDecoder
