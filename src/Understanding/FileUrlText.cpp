#include "Understanding/FileUrlText.h"

#include <system_error>

#include "QuorvelCore/Files/NativeFilePath.h"

namespace quorvel {

std::string fileUrlText(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) absolute = path;
  // The sub-delimiters, ":" and "@" are path characters of RFC 3986, kept as they are.
  return fileUrlOf(absolute, "!$&'()*+,;=:@");
}

}  // namespace quorvel
