#pragma once
// What a player view shows, read from the screen.
namespace quorvel {
class LibraryPlayerView;
}

namespace quorvel::testing {

// The index the player view shows of an export test movie's picture, read from its bars on screen; -1
// while it shows no picture.
int shownIndex(LibraryPlayerView& view);

}  // namespace quorvel::testing
