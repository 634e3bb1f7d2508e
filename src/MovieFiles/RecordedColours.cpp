#include "MovieFiles/RecordedColours.h"

#include <algorithm>
#include <initializer_list>

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace quorvel {

bool colouredAsRecorded(const std::optional<MovieColourTags>& tags) {
  if (!tags) return false;
  const auto untaggedOr = [](const std::optional<int>& tag, std::initializer_list<int> values) {
    return !tag || std::find(values.begin(), values.end(), *tag) != values.end();
  };
  // BT.601's primaries stand beside BT.709's, which the recorder's RGB has: a tool that tags BT.601
  // throughout leaves the pictures as they were, and a player that converted them would turn red orange.
  return untaggedOr(tags->matrix, {AVCOL_SPC_SMPTE170M, AVCOL_SPC_BT470BG}) &&
         untaggedOr(tags->range, {AVCOL_RANGE_MPEG}) &&
         untaggedOr(tags->primaries, {AVCOL_PRI_BT709, AVCOL_PRI_SMPTE170M, AVCOL_PRI_BT470BG});
}

}  // namespace quorvel
