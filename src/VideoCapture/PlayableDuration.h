#pragma once
// How much of a movie a player can play: the end of its last video packet whose bytes are all in the
// file. A movie cut inside a fragment declares more than it holds, so the declared length is not used.
#include <filesystem>
#include <optional>

namespace quorvel {

// Seconds; none for a file that is not a movie, has no video, or no video that ends after 0. Blocks
// while it reads; any thread.
std::optional<double> playableDuration(const std::filesystem::path& movie);

}  // namespace quorvel
