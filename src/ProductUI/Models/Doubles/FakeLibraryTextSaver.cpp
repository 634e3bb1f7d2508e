/*
 * Runs the whole save on the main executor, so `outcome` is read when the save runs there, not
 * when it is asked for.
 */
#include "ProductUI/Models/Doubles/FakeLibraryTextSaver.h"

#include <utility>

#include "QuorvelCore/Concurrency/RunOn.h"

namespace quorvel {

Task<LibraryTextSaveOutcome> FakeLibraryTextSaver::save(std::string text, std::string suggestedName) {
  auto record = [this, text = std::move(text), name = std::move(suggestedName)] {
    if (outcome == LibraryTextSaveOutcome::saved) saved_.push_back({text, name});
    return outcome;
  };
  co_return co_await runOn(main_, std::move(record));
}

}  // namespace quorvel
