#pragma once
// A save question answered from a script: it records the suggested names and answers `answer`, as it
// stands when the answer is given. While `holds` is set, questions wait for release(). On the main
// executor.
#include <optional>
#include <string>
#include <vector>

#include "Export/Contracts/ExportDestinationChoosing.h"
#include "QuorvelCore/Concurrency/Continuation.h"

namespace quorvel {

class FakeExportDestination final : public ExportDestinationChoosing {
 public:
  explicit FakeExportDestination(std::optional<ExportDestination> answer);

  std::optional<ExportDestination> answer;
  bool holds = false;

  const std::vector<std::string>& suggestedNames() const { return suggestedNames_; }
  // Stops holding and lets every waiting question go on, in the order they came.
  void release();

  Task<std::optional<ExportDestination>> chooseMovieDestination(std::string suggestedName) override;

 private:
  std::vector<std::string> suggestedNames_;
  std::vector<Continuation<void>> waiting_;
};

}  // namespace quorvel
