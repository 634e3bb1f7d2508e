#pragma once
// How many times each library picture changed in place during this run (a marked-up screenshot saved
// over its file keeps its identifier while its pixels change). Thumbnails and picture views put the
// count into their keys, so that a rise makes them load the picture again. Counts only grow and are
// kept nowhere. Main executor only.
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "ProductUI/Models/Observation/Observed.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

class LibraryPictureRevisions final {
 public:
  // One observable for all identifiers: changes are rare, and a reader of any count hears of each.
  Observers::Token observe(Observers::Callback callback) { return counts_.observe(std::move(callback)); }

  // 0 for a picture that never changed.
  std::int64_t revision(const Uuid& id) const;
  void changed(const Uuid& id);

 private:
  Observed<std::unordered_map<Uuid, std::int64_t>> counts_;
};

}  // namespace quorvel
