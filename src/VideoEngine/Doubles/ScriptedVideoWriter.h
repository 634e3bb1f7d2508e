#pragma once
// A movie writer whose counters, events and result the test scripts. Like a real writer it creates its
// movie file when it is made and, when it wrote video, leaves a movie of its duration there at the
// finish (see ScriptedVideoPlatform::writeMovie). Its finishes can be held. Safe to use from any thread.
#include <memory>
#include <optional>

#include "QuorvelCore/Concurrency/HeldCalls.h"
#include "QuorvelCore/Concurrency/Locked.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "VideoEngine/Doubles/ScriptedCallOrder.h"
#include "VideoEngine/VideoWriterRequest.h"
#include "VideoEngine/VideoWriting.h"

namespace quorvel {

class ScriptedVideoWriter final : public VideoWriting {
 public:
  ScriptedVideoWriter(VideoWriterRequest request, std::shared_ptr<ScriptedCallOrder> order);

  const VideoWriterRequest& request() const { return request_; }
  void setStatistics(const VideoWriterStatistics& statistics);
  // What finish() answers; without one, video of the statistics' recorded seconds.
  void setResult(const VideoWriterResult& result);
  HeldCalls& finishes() { return finishes_; }
  // Through the request's callbacks, as the writer's queue would.
  void send(VideoWriterEvent event) const { request_.events(std::move(event)); }
  void reportStop(CaptureStopReason reason) const { request_.stopped(std::move(reason)); }
  bool wasCancelled() const;
  int finishCount() const;

  SerialExecutor& sampleQueue() override { return sampleQueue_; }
  void captureDidOutputFrame(const CapturedFrame&) override {}
  void captureDidOutputAudio(const CapturedAudio&) override {}
  void captureDidStop(const CaptureStopReason& reason) override { reportStop(reason); }

  void pause() override;
  void resume() override;
  bool isPaused() override;
  VideoWriterStatistics statistics() override;
  Task<void> endPicture() override;
  Task<VideoWriterResult> finish() override;
  void cancel() override;

 private:
  struct State {
    bool paused = false;
    bool cancelled = false;
    int finishes = 0;
    VideoWriterStatistics statistics;
    std::optional<VideoWriterResult> result;
  };

  VideoWriterRequest request_;
  std::shared_ptr<ScriptedCallOrder> order_;
  SerialExecutor sampleQueue_;
  HeldCalls finishes_;
  Locked<State> state_;
};

}  // namespace quorvel
