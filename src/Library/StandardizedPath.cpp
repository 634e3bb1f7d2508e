/*
 * Brings paths into one comparable form, either by text alone or with links resolved on top of
 * that.
 */
#include "Library/StandardizedPath.h"

#include <system_error>

namespace quorvel {

std::filesystem::path standardizedPath(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path standard = std::filesystem::absolute(path, error);
  if (error) return {};
  standard = standard.lexically_normal();
  // Normalising keeps a trailing "/", which shows as an empty file name: "/a/b/" becomes "/a/b",
  // while "/" is left alone.
  if (standard.has_relative_path() && !standard.has_filename()) standard = standard.parent_path();
  return standard;
}

std::filesystem::path resolvedPath(const std::filesystem::path& path) {
  // Made absolute first, since weakly_canonical may leave a relative path relative when none of it
  // exists.
  const std::filesystem::path standard = standardizedPath(path);
  if (standard.empty()) return standard;
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(standard, error);
  if (error) return standard;
  if (resolved.has_relative_path() && !resolved.has_filename()) resolved = resolved.parent_path();
  return resolved;
}

}  // namespace quorvel
