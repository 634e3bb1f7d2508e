#pragma once
// A trash that lets others hear about a library file leaving: before the move (an editor showing it
// saves now) and, only once the move succeeded, after it (a window showing it closes). Called on the
// main executor, where both are told.
#include <functional>
#include <memory>

#include "ProductUI/Models/Library/LibraryTrashing.h"

namespace quorvel {

class LibraryLeavingTrash final : public LibraryTrashing {
 public:
  using Notice = std::function<void(const std::filesystem::path& file)>;

  LibraryLeavingTrash(std::shared_ptr<LibraryTrashing> base, Notice leaving, Notice left)
      : base_(std::move(base)), leaving_(std::move(leaving)), left_(std::move(left)) {}

  // A failure of the base trash comes back unchanged, and `left` is not told.
  Task<Expected<void, LibraryTrashError>> moveToTrash(std::filesystem::path file) override;

 private:
  std::shared_ptr<LibraryTrashing> base_;
  Notice leaving_;
  Notice left_;
};

}  // namespace quorvel
