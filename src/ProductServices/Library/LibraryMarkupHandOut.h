#pragma once
// The files a drag or copy out of the library window carries: an annotated screenshot as a copy with
// its markup drawn in, anything else as its own file. When one copy cannot be made, the copies already
// made are removed and nothing is handed out. Called on the main executor.
#include <memory>

#include "Markup/HandOut/MarkupShotHandOff.h"
#include "ProductUI/Models/Library/LibraryItemHandingOut.h"

namespace quorvel {

class LibraryMarkupHandOut final : public LibraryItemHandingOut {
 public:
  explicit LibraryMarkupHandOut(std::shared_ptr<MarkupShotHandOff> handOff) : handOff_(std::move(handOff)) {}

  // In the order of the items.
  Task<std::optional<std::vector<std::filesystem::path>>> files(std::vector<LibraryItem> items) override;
  // Only the copies made for the hand-out go; library files are left alone.
  void discard(const std::vector<std::filesystem::path>& files) override;

 private:
  std::shared_ptr<MarkupShotHandOff> handOff_;
};

}  // namespace quorvel
