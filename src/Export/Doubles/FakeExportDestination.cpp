/*
 * Records each question and, while holding, parks it as a continuation until release() resumes it.
 */
#include "Export/Doubles/FakeExportDestination.h"

#include <utility>

namespace quorvel {

FakeExportDestination::FakeExportDestination(std::optional<ExportDestination> answer) : answer(std::move(answer)) {}

void FakeExportDestination::release() {
  holds = false;
  // Taken out before resuming, so a resumed caller that holds and asks again does not change the
  // list being walked.
  std::vector<Continuation<void>> released = std::exchange(waiting_, {});
  for (const Continuation<void>& question : released) question.resume();
}

Task<std::optional<ExportDestination>> FakeExportDestination::chooseMovieDestination(std::string suggestedName) {
  suggestedNames_.push_back(std::move(suggestedName));
  if (holds) {
    auto wait = [this](Continuation<void> question) { waiting_.push_back(std::move(question)); };
    co_await withContinuation<void>(std::move(wait));
  }
  co_return answer;
}

}  // namespace quorvel
