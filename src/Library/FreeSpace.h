#pragma once
// How many bytes are free on a volume, for unprivileged users.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "QuorvelCore/Files/FileSystemCalls.h"

namespace quorvel::FreeSpace {

// The free bytes of the volume that holds `path`. A path that does not exist yet answers for its
// nearest existing folder; nothing when the volume cannot be asked. Capped at the largest int64.
std::optional<std::int64_t> availableBytes(const std::filesystem::path& path,
                                           const FileSystemCalls& calls = FileSystemCalls::live());

}  // namespace quorvel::FreeSpace
