#pragma once
// A screenshot file as PNG bytes for the clipboard: a PNG file as it is, byte for byte; a JPEG or HEIC
// file decoded and encoded again, its density kept. Files come from library folders: read through
// the untrusted-file rules, within the picture limits.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace quorvel::ShotFilePng {

// None for a missing, unreadable or undecodable file, and for a relative path.
std::optional<std::vector<std::uint8_t>> pngBytes(const std::filesystem::path& file);

}  // namespace quorvel::ShotFilePng
