#pragma once
// A movie writer as the recording engine drives it. The writer is itself the receiver of every sample
// the capture back ends deliver, on its `sampleQueue()`.
#include "QuorvelCore/Concurrency/Task.h"
#include "VideoEngine/VideoWriterResult.h"
#include "VideoEngine/VideoWriterStatistics.h"
#include "VideoRecorderModel/CaptureBackends.h"

namespace quorvel {

// pause(), resume(), isPaused(), statistics() and cancel() run synchronously on the sample queue: the
// caller waits for the queue, so they must never be called from it.
class VideoWriting : public CaptureSampleHandling {
 public:
  // Remembers how far the movie got and writes nothing heard later; sound heard until then that comes
  // afterwards is still written, up to there. Nothing when already paused.
  virtual void pause() = 0;
  // Samples are written again, shifted back by the pause so that what is heard from the resume on
  // follows where the movie stopped, without a gap. Nothing when not paused.
  virtual void resume() = 0;
  virtual bool isPaused() = 0;
  // The counters so far, recorded seconds worked out at the moment of the call.
  virtual VideoWriterStatistics statistics() = 0;
  // The picture ends where it has got to: later frames are left out, and sound only up to there. The
  // computer's sound and the microphone reach the writer some way behind the pictures of their time, so
  // this returns once the sound heard up to that end has come, or after a second at most; the capture
  // runs go on delivering meanwhile and are stopped after it. Called once, before finish().
  virtual Task<void> endPicture() = 0;
  // Stops taking samples, ends the session (at a detection's `detectedAt` when there is one) and
  // finishes the file. Called once, after the capture runs have stopped.
  virtual Task<VideoWriterResult> finish() = 0;
  // Stops taking samples and abandons the file; removing it is the caller's.
  virtual void cancel() = 0;
};

}  // namespace quorvel
