#pragma once
// Pretends to save a text, with the outcome the test chose; records only what it "saved". Main
// executor only.
#include <string>
#include <vector>

#include "ProductUI/Models/Library/LibraryTextSaving.h"
#include "QuorvelCore/Concurrency/Executor.h"

namespace quorvel {

class FakeLibraryTextSaver final : public LibraryTextSaving {
 public:
  struct Saved {
    std::string text;
    std::string name;
    bool operator==(const Saved&) const = default;
  };

  FakeLibraryTextSaver(Executor& mainExecutor, LibraryTextSaveOutcome outcome)
      : outcome(outcome), main_(mainExecutor) {}

  // Records the text and name on the main executor when the outcome is `saved`; answers the outcome.
  Task<LibraryTextSaveOutcome> save(std::string text, std::string suggestedName) override;

  const std::vector<Saved>& saved() const { return saved_; }

  // What every save answers from now on.
  LibraryTextSaveOutcome outcome;

 private:
  Executor& main_;
  std::vector<Saved> saved_;
};

}  // namespace quorvel
