#pragma once
// Asks the person where a movie export goes.
#include <optional>
#include <string>

#include "Export/Values/ExportDestination.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

class ExportDestinationChoosing {
 public:
  virtual ~ExportDestinationChoosing() = default;

  // None when the person dismissed the question.
  virtual Task<std::optional<ExportDestination>> chooseMovieDestination(std::string suggestedName) = 0;
};

}  // namespace quorvel
