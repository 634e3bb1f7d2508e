#pragma once
// Opens a folder inside a base folder while refusing a symbolic link in any component of the path
// between them, so that a link planted inside the library cannot lead a write outside it. The base
// itself may be a link: the person chose it.
#include <filesystem>

#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/FileDescriptor.h"
#include "QuorvelCore/Files/FileSystemCalls.h"

namespace quorvel::FolderWithoutLinks {

// ELOOP for a link, ENOTDIR for a component that is no folder, EINVAL for ".." or an absolute
// `relative`. Through openat2 where the kernel has it, else one O_NOFOLLOW open per component.
Expected<FileDescriptor, int> open(const std::filesystem::path& base, const std::filesystem::path& relative,
                                   const FileSystemCalls& calls = FileSystemCalls::live());

}  // namespace quorvel::FolderWithoutLinks
