#pragma once
// The two library folders as the person reads their paths: the home folder written "~", no trailing "/".
#include <string>

namespace quorvel {

struct ShellFolders {
  std::string pictures;
  std::string movies;

  bool operator==(const ShellFolders&) const = default;
};

}  // namespace quorvel
