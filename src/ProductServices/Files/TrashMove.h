#pragma once
// Moving one file the person chose to the Trash, with the outcome every caller reports the same way:
// nothing there (told silently), a refusal for lack of rights or on a read-only volume, or another
// failure with its errno. Refusals are logged, naming what was refused.
#include <filesystem>
#include <string_view>

#include "Library/FileTrashing.h"

namespace quorvel {

struct TrashMove {
  enum class Kind { moved, missing, notPermitted, failed };
  Kind kind = Kind::moved;
  int code = 0;

  // `what` completes "the Trash did not take ...".
  static TrashMove run(const FileTrashing& trash, const std::filesystem::path& file, std::string_view what);
};

}  // namespace quorvel
