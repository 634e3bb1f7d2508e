/*
 * Ends a running capture in a fixed order: the input first, then the writer, then the listeners
 * and the audio objects, and last the final record. It suspends once, while the writer thread
 * empties its ring and completes its output. Failures to stop the device or remove its IOProc are
 * logged and do not halt the rest.
 */
#include "AudioHardware/PropertyListener.h"
#include "Capture/CaptureLog.h"
#include "Capture/CaptureSession.h"
#include "Capture/IOContext.h"
#include "MediaModel/HostTicks.h"

namespace quorvel {

// The text behind `reason` and the pointer behind `running` must stay valid across the wait for
// the writer, as both are borrowed from the caller.
Task<CaptureStatistics> CaptureSession::teardown(const std::shared_ptr<const Running>& running,
                                                 std::string_view reason) {
  // From here on listeners and stopInternally() do nothing and stop() waits for the end.
  setPhase(Phase::stopping);
  const StartedResources& resources = running->resources;
  const AudioObjectID device = resources.aggregate.id;
  // The input stops before the writer is asked to: its last drain sees every captured frame.
  if (auto stopped = backend_->stopDevice(device, resources.ioProcID); !stopped) {
    captureLog()->error("AudioDeviceStop on device {} returned {}", device, stopped.error());
  }
  if (auto destroyed = backend_->destroyIOProc(device, resources.ioProcID); !destroyed) {
    captureLog()->error("AudioDeviceDestroyIOProcID on device {} returned {}", device, destroyed.error());
  }
  if (running->overloadListener) running->overloadListener->remove(*backend_);
  running->writerControl->requestStop();
  const WriterOutcome outcome = co_await running->writerOutcome->value();
  for (const auto& listener : running->listeners) listener->cancel();
  // The aggregate goes before the tap that feeds it.
  backend_->destroyAggregate(device);
  backend_->destroyTap(resources.tap.id);

  finalTimeline_ =
      CaptureTimeline(running->format.sampleRate, HostTicks::ticksPerSecond, running->writerControl->timelineMarks());
  CaptureStatistics record = makeStatistics(*running, reason, outcome.snapshot);
  // A writer error overrides the reason passed in, so even a requested stop is recorded as
  // writingFailed.
  if (outcome.error) {
    captureLog()->error("writer ended with an error: {}", outcome.error->reason());
    record.stopReason = std::string(StopReason::writingFailed);
  }
  finalStatistics_ = record;
  // May release the resources; from here on the code reads just `record`.
  running_.reset();
  setPhase(Phase::stopped);
  captureLog()->info("capture stopped ({}): {} frames written, {} discontinuities, {} dropped frames, {} overloads",
                     record.stopReason, record.framesWritten, record.discontinuityCount, record.droppedFrames,
                     record.overloadCount);
  continuation_.yield(CaptureEvent::stopped(record));
  continuation_.finish();
  co_return record;
}

}  // namespace quorvel
