#pragma once
// Why the windows could not be listed.
#include <cstdint>
#include <string>

namespace quorvel {

struct WindowListingError {
  enum class Kind {
    failed,                     // the display server's listing failed with `code`
    screenRecordingNotAllowed,  // listing was refused for lack of the screen-recording permission
  };
  Kind kind = Kind::failed;
  std::int64_t code = 0;

  static WindowListingError failed(std::int64_t code) { return {Kind::failed, code}; }
  static WindowListingError screenRecordingNotAllowed() { return {Kind::screenRecordingNotAllowed, 0}; }

  std::string reason() const;
  bool operator==(const WindowListingError&) const = default;
};

}  // namespace quorvel
