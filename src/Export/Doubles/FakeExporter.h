#pragma once
// An export engine that answers from a script and records what it was asked. Opening gives the scripted
// source or error; an estimate gives the scripted one for a GIF and none for a movie; an export yields
// the scripted progress steps and ends with the scripted outcome, or else with a made-up file. Each of
// the three can be held at a gate until release(); a held call that is cancelled goes on at once.
//
// Callable from any thread: the script sits behind one mutex, and held calls are resumed outside it.
// Exports run on the executor given (the shared pool by default); the script counts as it stood when
// the export began.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Export/Contracts/Exporting.h"
#include "QuorvelCore/Concurrency/Executor.h"

namespace quorvel {

class FakeExporter final : public Exporting {
 public:
  using EstimateAnswer = Expected<std::optional<ExportEstimate>, ExportError>;

  // The estimate counts a third of the source's frames as the output's, at most 200 sampled.
  FakeExporter(ExportSource source, std::int64_t estimatedBytes, std::vector<double> progressSteps);
  FakeExporter(ExportSource source, std::int64_t estimatedBytes, std::vector<double> progressSteps,
               Executor& exportExecutor);

  // A 1920 × 1080 recording of 90 frames at 30 per second, with sound and microphone.
  static const ExportSource& sampleSource();
  // What an export without a scripted outcome reports: the request's folder and base name with the
  // kind's extension, the kept stretch's duration, 1,000,000 bytes, 0.5 working seconds.
  static ExportedFile file(const ExportRequest& request, const ExportSource& source);

  void setSource(ExportSource source);
  void setSourceError(std::optional<ExportError> error);
  void setOutcome(std::optional<ExportOutcome> outcome);
  void setEstimate(EstimateAnswer estimate);
  void hold(bool exports, bool estimates, bool sources);
  // Stops holding and lets every held call go on.
  void release();
  std::vector<ExportRequest> exportRequests() const;
  std::vector<ExportRequest> estimateRequests() const;
  // The calls held right now.
  std::size_t waitingCount() const;

  Task<Expected<ExportSource, ExportError>> source(std::filesystem::path url) override;
  Task<EstimateAnswer> estimate(ExportRequest request) override;
  ExportJob exportRecording(ExportRequest request) override;

 private:
  struct Script;

  // Waits until released, or until the running task is cancelled.
  static Task<void> gate(std::shared_ptr<Script> script);

  std::shared_ptr<Script> script_;
  Executor& exportExecutor_;
};

}  // namespace quorvel
