#pragma once
// Whether a movie's pictures may be taken as coloured the way our recorder colours them: BT.601's matrix
// at limited range, converted from the screen's RGB, whose primaries are BT.709's. Recordings tag the
// matrix and the range, older ones tag nothing, and an export keeps its recording's tags; a player
// guesses BT.709 for untagged high definition, so such a movie is read with those colours pinned. A
// movie tagged otherwise, or whose tags cannot be read, came from elsewhere and keeps its own.
#include <optional>

#include "MovieFiles/MovieColourTags.h"

namespace quorvel {

bool colouredAsRecorded(const std::optional<MovieColourTags>& tags);

}  // namespace quorvel
