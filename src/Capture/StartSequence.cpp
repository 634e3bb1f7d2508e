/*
 * Builds a capture one step at a time: tap, aggregate device, stream layout, rings and context, IO
 * procedure, device start, writer. A failing step first undoes what exists so far and then settles
 * the attempt with its error, so the waiting side never hears of a failure before the cleanup is
 * done. On success the attempt receives all the resources at once. If it refuses them, this thread
 * still owns them and winds them down: input first, then the writer, then the devices.
 */
#include "Capture/StartSequence.h"

#include <filesystem>
#include <string>
#include <system_error>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "Capture/CaptureLog.h"
#include "Capture/CaptureWriter.h"
#include "Capture/IOContext.h"
#include "MediaModel/HostTicks.h"

namespace quorvel {
namespace {

// A rate that is not a number fails the comparison too, so it is refused along with zero and
// negative rates.
bool usableTapFormat(const TapFormat& format) {
  return format.isFloat32 && format.channelCount >= 1 && format.sampleRate > 0;
}

std::string unlocatedStreams(const AggregateDevice& aggregate, const TapFormat& format) {
  return fmt::format("input buffers with {} channels, {} of them the output device's, tap {}",
                     fmt::join(aggregate.inputBufferChannels, ", "), aggregate.subDeviceInputStreams,
                     format.description());
}

double permissionWaitSince(ContinuousClock::time_point start) {
  return std::chrono::duration<double>(ContinuousClock::now() - start).count();
}

// What the start thread made so far, released newest first.
class StartedSoFar {
 public:
  // Holds references only, so the tap and the aggregate must outlive it. There is no destructor
  // that cleans up: every failure path has to call release(), and leaving without it is how
  // ownership passes on after success.
  StartedSoFar(CaptureBackend& backend, const ProcessTap& tap, const AggregateDevice& aggregate)
      : backend_(backend), tap_(tap), aggregate_(aggregate) {}

  void procedureCreated(IOProcID proc) { proc_ = proc; }
  void deviceStarted() { started_ = true; }

  // Once it returns nothing enters the rings any more.
  void stopInput() {
    // The statuses are dropped so that a failed stop does not keep the procedure from being
    // destroyed. Clearing both fields makes a second call do nothing, which release() relies on
    // after an explicit stopInput().
    if (started_) (void)backend_.stopDevice(aggregate_.id, proc_);
    if (proc_ != 0) (void)backend_.destroyIOProc(aggregate_.id, proc_);
    started_ = false;
    proc_ = 0;
  }

  // The aggregate was built from the tap's uid, so it goes before the tap it refers to.
  void release() {
    stopInput();
    backend_.destroyAggregate(aggregate_.id);
    backend_.destroyTap(tap_.id);
  }

 private:
  CaptureBackend& backend_;
  const ProcessTap& tap_;
  const AggregateDevice& aggregate_;
  IOProcID proc_ = 0;
  bool started_ = false;
};

}  // namespace

void runStart(const CaptureConfiguration& configuration, StartAttempt& attempt, CaptureBackend& backend) {
  // The result of complete() can be ignored here: each caller has already released its resources,
  // so a refused error leaves nothing to own.
  const auto fail = [&attempt](CaptureError error) { attempt.complete(unexpected(std::move(error))); };
  auto tap = backend.makeTap(configuration.source, configuration.mute, configuration.mono);
  if (!tap) return fail(std::move(tap.error()));
  auto aggregate = backend.makeAggregate(tap->uid, configuration.composition);
  if (!aggregate) {
    // StartedSoFar needs both objects, so until the aggregate exists the tap has to be destroyed
    // by hand.
    backend.destroyTap(tap->id);
    return fail(std::move(aggregate.error()));
  }
  StartedSoFar made(backend, *tap, *aggregate);
  const TapFormat& format = tap->format;
  if (!usableTapFormat(format)) {
    made.release();
    return fail(CaptureError::unsupportedTapFormat(format.description()));
  }
  const auto layout = TapStreamLayout::locate(aggregate->inputBufferChannels, aggregate->subDeviceInputStreams,
                                              format.channelCount, format.isInterleaved);
  if (!layout) {
    made.release();
    return fail(CaptureError::tapStreamNotFound(unlocatedStreams(*aggregate, format)));
  }

  // Everything the input procedure touches exists before it is registered, so it never allocates.
  const AudioDeviceInfo& info = aggregate->info;
  // Takes the upper end of the device's buffer size range when it is known, not the current size,
  // so the ring request also allows for larger buffers.
  const std::int64_t largestBuffer =
      info.bufferFrameSizeRange ? info.bufferFrameSizeRange->second : std::int64_t{info.bufferFrameSize};
  auto ring = std::make_shared<SPSCRingBuffer>(configuration.ringFrameRequest(format.sampleRate, largestBuffer),
                                               format.channelCount);
  // Derived from the capacity the ring reports, not from the frames requested above.
  auto marks = std::make_shared<SPSCMarkRing>(markRingRequest(ring->capacityFrames()));
  auto context =
      std::make_shared<IOContext>(ring, marks, format.bytesPerFrame, format.isInterleaved, layout->firstBuffer);

  // The clock starts before the procedure is created, so a wait in either createIOProc or
  // startDevice is counted.
  const auto waitStart = ContinuousClock::now();
  const auto proc = backend.createIOProc(aggregate->id, context);
  // A zero id without an error counts as a failure too, because StartedSoFar uses 0 for "no
  // procedure" and would never destroy it. There is no status to report then, hence the
  // unspecified one.
  if (!proc || *proc == 0) {
    made.release();
    return fail(CaptureError::ioProc({proc ? AudioStatusCode::unspecified : proc.error(),
                                      fmt::format("creating the IO procedure on aggregate device {}", aggregate->id)}));
  }
  made.procedureCreated(*proc);
  // Needed only when the device has input streams besides the tap's. With 3 input buffers and a
  // tap filling the last 2, 2 < 3 and the usage flags become 0, 1, 1.
  if (layout->bufferCount < static_cast<std::int64_t>(aggregate->inputBufferChannels.size())) {
    if (auto restricted = backend.restrictIOProc(aggregate->id, *proc, layout->streamUsage()); !restricted) {
      made.release();
      const AudioHardwareError error{
          restricted.error(),
          fmt::format("limiting the IO procedure of aggregate device {} to the tap's input streams", aggregate->id)};
      return fail(CaptureError::tapStreamNotFound(error.errorDescription()));
    }
  }
  const auto started = backend.startDevice(aggregate->id, *proc);
  const double permissionWait = permissionWaitSince(waitStart);
  if (!started) {
    made.release();
    return fail(CaptureError::start({started.error(), fmt::format("starting aggregate device {}", aggregate->id)}));
  }
  made.deviceStarted();
  const CPUSample startSample = ProcessCPUMeter::sample();
  const auto startInstant = ContinuousClock::now();

  // The device is already running here, so input can reach the rings while the writer is being
  // made; a failure must therefore stop the device as well.
  auto writer = CaptureWriter::make({ring, marks, HostTicks::ticksPerSecond, format.sampleRate, configuration.mono,
                                     configuration.sink, configuration.outputURL, configuration.bitDepth});
  if (!writer) {
    made.release();
    return fail(std::move(writer.error()));
  }
  std::shared_ptr<CaptureWriter> shared = std::move(*writer);
  // The context and the writer are passed as shared copies, so after a refusal this thread still
  // has the writer to close. Once complete() returns true the receiver owns everything, and
  // releasing anything here would pull the device from under a running capture.
  if (attempt.complete(StartedResources{*tap, *aggregate, *proc, context, shared, *layout, permissionWait, startSample,
                                        startInstant})) {
    return;
  }
  captureLog()->info("the session gave up waiting after {:.1f} s; releasing the capture without delivering audio",
                     permissionWait);
  // Input has to end before the writer closes, or new frames could still enter the rings during
  // the close.
  made.stopInput();
  // Closes the file, or hands the sink its last marks and finishes it; before the device and the tap
  // go, so that their release is the start thread's last act.
  (void)shared->close();
  // Without a sink the output is a file nobody will collect. The error code overload keeps a
  // failed removal from throwing, so the release below is still reached.
  if (!configuration.sink) {
    std::error_code ignored;
    std::filesystem::remove(configuration.outputURL, ignored);
  }
  made.release();
}

}  // namespace quorvel
