#pragma once
// Where captures land, as the person reads the paths: the home folder written "~", no trailing "/".
#include <string>

namespace quorvel {

struct ShellFolders {
  // The pictures library folder, which holds screenshots, series and GIF exports.
  std::string pictures;
  // The folder inside the movies library folder that recordings are placed in.
  std::string recordings;

  bool operator==(const ShellFolders&) const = default;
};

}  // namespace quorvel
