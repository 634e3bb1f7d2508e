#pragma once
// The content the window chooser found for each chosen source, kept until a recording of that source
// starts. One instance is shared by the chooser (which may park from another thread) and the screen
// capture back end. Bounded: parking into a full table empties it first, so a forgotten choice costs
// at most a few entries for the life of the application.
#include <cstddef>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "ProductServices/ScreenCapture/ContentFilter.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

class ContentFilterRegistry {
 public:
  static constexpr std::size_t capacity = 8;

  // Replaces what was parked for `sourceID`; into a table holding `capacity` filters, whatever their
  // identifiers, only after emptying it.
  void park(ContentFilter filter, const Uuid& sourceID);
  // What was parked for the source, which stays parked.
  std::optional<ContentFilter> filter(const Uuid& sourceID) const;

 private:
  mutable std::mutex lock_;
  std::unordered_map<Uuid, ContentFilter> filters_;
};

}  // namespace quorvel
