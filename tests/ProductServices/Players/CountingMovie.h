#pragma once
// Movies for the player tests: `count` small frames `step` seconds apart, frame n a grey of 8 × n.
#include <filesystem>

namespace quorvel::testing {

void writeCountingMovie(const std::filesystem::path& path, int count, double step);

}  // namespace quorvel::testing
