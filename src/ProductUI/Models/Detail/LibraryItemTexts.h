#pragma once
// Whatever readings the library holds for one item. An absent field means no reading of that kind is
// stored; a present one without lines means the reading found nothing.
#include <optional>
#include <vector>

#include "Understanding/Speech/Transcript.h"
#include "Understanding/Text/RecognisedText.h"
#include "Understanding/Text/ShownText.h"

namespace quorvel {

struct LibraryItemTexts {
  // Recognised in a screenshot or GIF picture.
  std::optional<RecognisedText> text;
  std::optional<Transcript> transcript;
  // Read from a recording's frames.
  std::optional<OnScreenText> screenText;
  // Read from a series' pictures, one entry per shown line.
  std::optional<std::vector<ShownText>> seriesText;

  bool operator==(const LibraryItemTexts&) const = default;
};

}  // namespace quorvel
