#pragma once
// File addresses ("file:///home/a%20b.png") turned into the paths the file system takes.
#include <filesystem>
#include <string>
#include <string_view>

#include "QuorvelCore/Expected.h"

namespace quorvel {

struct FileUrlError {
  enum class Kind {
    notAFileUrl,  // another scheme, or no scheme at all
    remoteHost,   // "file://server/...": not a path on this computer
    malformed,    // no absolute path, a broken %-escape, or an escaped NUL
  };
  Kind kind = Kind::malformed;
  std::string url;

  std::string reason() const;
  bool operator==(const FileUrlError&) const = default;
};

// The decoded path of a file address: "%20" becomes a blank, a query or fragment is not part of the
// path. Accepts "file:///p", "file://localhost/p" and "file:/p"; the scheme and host ignore case.
Expected<std::filesystem::path, FileUrlError> nativeFilePath(std::string_view fileUrl);

}  // namespace quorvel
