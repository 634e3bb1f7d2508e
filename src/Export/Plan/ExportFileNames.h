#pragma once
// The names of exported files: the base names a GIF and a movie get, and the numbered names tried on
// collisions.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::ExportFileNames {

// The longest file name the file systems take, in bytes.
inline constexpr std::size_t longestName = 255;

// "Clip.gif" for a counter below 2, else "Clip (12).gif". A base name too long for the suffix is cut
// between characters, so that every name tried fits.
std::string fileName(std::string_view baseName, std::int64_t counter, std::string_view fileExtension);
// "GIF 2025-03-07 09.05.02" in the zone with that ICU identifier, or in the computer's zone.
std::string gif(std::chrono::system_clock::time_point exportedAt, const std::optional<std::string>& timeZone);
// The recording's file name without its last extension; "Recording" when that is empty.
std::string movie(const std::filesystem::path& recording);

}  // namespace quorvel::ExportFileNames
