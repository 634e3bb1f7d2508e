#include "LibraryIndex/Items/ExtendedAttributeTags.h"

#include <sys/xattr.h>

#include <array>
#include <string>

namespace quorvel {
namespace {

// Longer values are no tag of ours; reading stops there.
constexpr std::size_t longestValue = 64;

// A path with a NUL byte would name another file to the kernel, which reads it only up to the NUL.
bool isPlainPath(const std::filesystem::path& file) {
  return !file.empty() && file.native().find('\0') == std::string::npos;
}

}  // namespace

ExtendedAttributeTags::ExtendedAttributeTags(std::string_view bundleID)
    : attributeName_("user." + std::string(bundleID) + ".library-item") {}

std::optional<Uuid> ExtendedAttributeTags::itemID(const std::filesystem::path& file) const {
  if (!isPlainPath(file)) return std::nullopt;
  std::array<char, longestValue> value{};
  const ssize_t length = ::getxattr(file.c_str(), attributeName_.c_str(), value.data(), value.size());
  if (length < 1) return std::nullopt;
  const auto parsed = Uuid::parse(std::string_view(value.data(), static_cast<std::size_t>(length)));
  if (!parsed) return std::nullopt;
  return *parsed;
}

bool ExtendedAttributeTags::setItemID(const Uuid& id, const std::filesystem::path& file) {
  if (!isPlainPath(file)) return false;
  const std::string text = id.text();
  return ::setxattr(file.c_str(), attributeName_.c_str(), text.data(), text.size(), 0) == 0;
}

}  // namespace quorvel
