#pragma once
// The script behind the in-memory reader doubles: an answer, an error to fail with instead, and the
// requests received in order; any of them readable or replaceable at any time from any thread. A call
// records its request, then fails with `cancelled` when the calling task has been cancelled, else with
// the error when one is set, else gives the answer.
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Expected.h"
#include "Understanding/UnderstandingError.h"

namespace quorvel {

template <class Request, class Answer>
class ScriptedAnswer {
 public:
  ScriptedAnswer(Answer answer, std::optional<UnderstandingError> error) : answer_(std::move(answer)), error_(error) {}

  Expected<Answer, UnderstandingError> answer(Request request) {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
    if (isCancelled()) return unexpected(UnderstandingError::cancelled());
    if (error_) return unexpected(*error_);
    return answer_;
  }

  void setAnswer(Answer answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
  }
  void setError(std::optional<UnderstandingError> error) {
    std::lock_guard lock(mutex_);
    error_ = error;
  }
  std::vector<Request> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  mutable std::mutex mutex_;
  Answer answer_;
  std::optional<UnderstandingError> error_;
  std::vector<Request> requests_;
};

}  // namespace quorvel
