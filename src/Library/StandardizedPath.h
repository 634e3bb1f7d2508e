#pragma once
// A path in the one form that path comparisons and walks up the folder tree rely on.
#include <filesystem>

namespace quorvel {

// Absolute (against the working folder), without "." and ".." components and without a trailing "/";
// links are not resolved. Empty only when the working folder cannot be read.
std::filesystem::path standardizedPath(const std::filesystem::path& path);

// The standardised path with its links resolved as far as it exists; the part that does not exist yet is
// kept as written, and the standardised path stands when the links cannot be read.
std::filesystem::path resolvedPath(const std::filesystem::path& path);

}  // namespace quorvel
