#include "Markup/Store/ExtendedAttributeMarkupTags.h"

#include <sys/xattr.h>

namespace quorvel {

bool ExtendedAttributeMarkupTags::setItemID(const Uuid& id, const std::filesystem::path& file) {
  // A path with a NUL byte would name another file to the kernel, which reads it only up to the NUL.
  if (file.empty() || file.native().find('\0') != std::string::npos) return false;
  const std::string text = id.text();
  return ::setxattr(file.c_str(), attributeName().c_str(), text.data(), text.size(), XATTR_CREATE) == 0;
}

}  // namespace quorvel
