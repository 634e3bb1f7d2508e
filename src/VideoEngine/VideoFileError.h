#pragma once
// The failure of a file operation the recording engine asked for: copying a movie or placing it in the
// library.
#include <string>

namespace quorvel {

struct VideoFileError {
  // The underlying failure in the person's words.
  std::string detail;

  std::string reason() const { return detail; }
  bool operator==(const VideoFileError&) const = default;
};

}  // namespace quorvel
