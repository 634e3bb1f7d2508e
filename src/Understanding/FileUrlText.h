#pragma once
// The address text of a file path ("file:///home/a%20b.png"), as stored where a file is named by
// URL. nativeFilePath (QuorvelCore/NativeFilePath.h) reads it back.
#include <filesystem>
#include <string>

namespace quorvel {

// "file://" and the absolute path, every byte outside the path characters of RFC 3986 (letters,
// digits, "-._~!$&'()*+,;=:@/") written as "%" and two upper-case hexadecimal digits. A relative
// path is taken from the current folder.
std::string fileUrlText(const std::filesystem::path& path);

}  // namespace quorvel
