#pragma once
// Where the writer thread hands in how it ended, once, for any number of waiters on the session's side.
// Waiters are resumed after the lock is released.
#include <mutex>
#include <optional>
#include <vector>

#include "Capture/CaptureError.h"
#include "Capture/CaptureWriter.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

struct WriterOutcome {
  CaptureWriter::Snapshot snapshot;
  // The writer thread's first failure.
  std::optional<CaptureError> error;
  bool operator==(const WriterOutcome&) const = default;
};

class WriterCompletion {
 public:
  // The outcome, at once when it is in.
  Task<WriterOutcome> value();
  // The first call stores the outcome and resumes every waiter; later calls change nothing.
  void complete(WriterOutcome outcome);

 private:
  std::mutex mutex_;
  std::optional<WriterOutcome> outcome_;
  std::vector<Continuation<WriterOutcome>> waiters_;
};

}  // namespace quorvel
