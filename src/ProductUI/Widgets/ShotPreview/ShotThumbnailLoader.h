#pragma once
// The shot preview's picture of a shot file: PNG, JPEG or HEIC told by the file's first bytes, kept
// with its transparency (a window's shadow shows as it is), a JPEG turned as its EXIF orientation says,
// downscaled to at most 640 pixels on its longer side. Shot files lie in a user's folder, so the file
// is opened as an untrusted one (no links, regular files only) and refused beyond the picture limits
// before anything is decoded.
#include <filesystem>
#include <optional>

#include <QImage>

#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel::ShotThumbnailLoader {

inline constexpr int maxPixelSize = 640;

// None for a file that cannot be opened or decoded. Blocks while decoding.
std::optional<QImage> picture(const std::filesystem::path& file, int maxPixelSize);
// The same on the user-initiated pool; the caller resumes on its own executor.
Task<std::optional<QImage>> load(std::filesystem::path file);

}  // namespace quorvel::ShotThumbnailLoader
