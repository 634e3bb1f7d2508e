#pragma once
// Saves a text (a transcript, a recording's screen text) to a plain-text file the person picks.
#include <string>

#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

enum class LibraryTextSaveOutcome { saved, cancelled, failed };

class LibraryTextSaving {
 public:
  virtual ~LibraryTextSaving() = default;

  // `text` is UTF-8; `suggestedName` fills the name field.
  virtual Task<LibraryTextSaveOutcome> save(std::string text, std::string suggestedName) = 0;
};

}  // namespace quorvel
