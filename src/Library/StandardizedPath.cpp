#include "Library/StandardizedPath.h"

#include <system_error>

namespace quorvel {

std::filesystem::path standardizedPath(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path standard = std::filesystem::absolute(path, error);
  if (error) return {};
  standard = standard.lexically_normal();
  if (standard.has_relative_path() && !standard.has_filename()) standard = standard.parent_path();
  return standard;
}

}  // namespace quorvel
