#pragma once
// Why turning opening at login on or off failed.
#include <cstdint>

namespace quorvel {

struct LoginItemError {
  enum class Kind {
    failed,         // the errno value `code`
    notSigned,      // the desktop refuses to start this installation at login
    needsApproval,  // the request waits for the person's approval
  };
  Kind kind = Kind::failed;
  std::int64_t code = 0;

  static LoginItemError failed(std::int64_t code) { return {Kind::failed, code}; }
  static LoginItemError notSigned() { return {Kind::notSigned, 0}; }
  static LoginItemError needsApproval() { return {Kind::needsApproval, 0}; }

  bool operator==(const LoginItemError&) const = default;
};

}  // namespace quorvel
