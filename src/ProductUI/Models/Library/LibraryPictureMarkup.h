#pragma once
// A marked-up (possibly cropped) version of a screenshot that a library thumbnail shows.
#include <cstdint>
#include <optional>

#include "Understanding/Pictures/NormalisedRect.h"

namespace quorvel {

struct LibraryPictureMarkup {
  // The part of the full screenshot that the marked-up picture shows.
  NormalisedRect visible;
  std::int64_t pixelWidth = 0;
  std::int64_t pixelHeight = 0;

  // A box of the full screenshot placed on the marked-up picture: the part inside `visible`, relative
  // to it; none when nothing of positive area is left, or `visible` has none.
  std::optional<NormalisedRect> place(const NormalisedRect& box) const;

  bool operator==(const LibraryPictureMarkup&) const = default;
};

}  // namespace quorvel
