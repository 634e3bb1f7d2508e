/*
 * Fills the platform table with the live writer and three file jobs. Each job is a coroutine that
 * hands a blocking call to an executor, suspends until it is done and returns the result
 * unchanged. Copying and measuring share the global utility executor, while replays go to a pool
 * of their own.
 */
#include "VideoCapture/LiveVideoPlatform.h"

#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/Product/ProductIdentity.h"
#include "VideoCapture/LiveVideoWriter.h"
#include "VideoCapture/MovieCopy.h"
#include "VideoCapture/PlayableDuration.h"
#include "VideoCapture/ReplayCheck.h"

namespace quorvel {
namespace {

// Replays decode with threads of their own; two at once are plenty for the one the recovery runs.
constexpr std::size_t replayThreads = 2;

// Made on first use and then shared by all replays, so no pool exists until a replay is asked for.
Executor& replayQueue() {
  static ThreadPool queue(ProductIdentity::current().label("videocapture.replay"), replayThreads, Priority::utility);
  return queue;
}

Task<Expected<void, VideoFileError>> copyLive(std::filesystem::path source, std::filesystem::path destination,
                                              std::optional<double> upTo) {
  // References suffice here: the parameters were taken by value into the coroutine's frame, which
  // lives on while the work runs and the coroutine waits.
  auto work = [&source, &destination, upTo] { return copyMovie(source, destination, upTo); };
  Expected<void, VideoFileError> copied = co_await runOn(globalExecutor(Priority::utility), std::move(work));
  co_return copied;
}

Task<std::optional<double>> measureLive(std::filesystem::path movie) {
  auto work = [&movie] { return playableDuration(movie); };
  const std::optional<double> seconds = co_await runOn(globalExecutor(Priority::utility), std::move(work));
  co_return seconds;
}

Task<std::optional<ProtectedContentMonitor::Detection>> replayLive(
    std::filesystem::path movie, ProtectedContentMonitor::Configuration configuration) {
  auto work = [&movie, &configuration] {
    // The third argument grows with the window: 3 for a window of 1 second, 6 for one of 2.
    return ReplayCheck::detect(movie, configuration, 3 * configuration.windowSeconds);
  };
  std::optional<ProtectedContentMonitor::Detection> detection = co_await runOn(replayQueue(), std::move(work));
  co_return detection;
}

}  // namespace

const VideoPlatform& liveVideoPlatform() {
  static const VideoPlatform platform{.fileExtension = "mov",
                                      // The writer encodes in software, whatever video hardware the computer has.
                                      .capabilities = VideoCapabilities{.hevcHardwareEncoder = false, .isKnown = true},
                                      .makeWriter = makeLiveVideoWriter,
                                      .passthroughCopy = copyLive,
                                      .playableDuration = measureLive,
                                      .replay = replayLive,
                                      .finishesByCopy = false};
  return platform;
}

}  // namespace quorvel
