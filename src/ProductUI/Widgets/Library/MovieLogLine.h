#pragma once
// How one line of the player library's messages goes into the log. Its notes of a machine too busy to
// feed the sound device in time are below warning (they tell of the computer, not of the movie), and its
// empty lines (a note's spacing) go nowhere. Everything else keeps the library's level.
#include <spdlog/common.h>

#include <optional>
#include <string_view>

namespace quorvel {

struct MovieLogLine {
  spdlog::level::level_enum level;
  // Without its line end.
  std::string_view text;
};

// `level` is the library's own level for the line; the text may end in a line end. None: not logged.
std::optional<MovieLogLine> movieLogLine(spdlog::level::level_enum level, std::string_view text);

}  // namespace quorvel
