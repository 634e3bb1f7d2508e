/*
 * Strips line ends, drops blank lines and caps underrun notes at info; the result's text still
 * points into the caller's buffer.
 */
#include "ProductUI/Widgets/Library/MovieLogLine.h"

namespace quorvel {

std::optional<MovieLogLine> movieLogLine(spdlog::level::level_enum level, std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  if (text.find_first_not_of(" \t") == std::string_view::npos) return std::nullopt;
  // Only lowers: a warning becomes info, while a debug or trace line keeps its level.
  if (level > spdlog::level::info && text.starts_with("Audio device underrun")) level = spdlog::level::info;
  return MovieLogLine{level, text};
}

}  // namespace quorvel
