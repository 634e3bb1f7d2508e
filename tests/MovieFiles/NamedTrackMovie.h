#pragma once
// QuickTime movies made by the tests: one short PCM sound track per name given, named through the
// track-name helper, or left unnamed where the name is absent.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::testing {

// Fails the running test when the movie cannot be written.
void writeNamedTrackMovie(const std::filesystem::path& path, const std::vector<std::optional<std::string>>& names);

}  // namespace quorvel::testing
