#pragma once
// File addresses ("file:///home/a%20b.png") turned into the paths the file system takes, and the
// addresses of paths that other programs are handed (drags, the clipboard, the file manager).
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

// "file://" and the absolute path's bytes, every one outside letters, digits, "-._~", "/" and
// `alsoPlain` written as "%" and two upper-case hexadecimal digits: a name that is not UTF-8 travels as
// the very bytes it has on disk, which a path turned into text on the way would have lost.
std::string fileUrlOf(const std::filesystem::path& absolute, std::string_view alsoPlain = {});

}  // namespace quorvel
