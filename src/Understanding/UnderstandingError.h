#pragma once
// The one error of every reader, of the result store and of the queue's runs.
#include <cstdint>
#include <string>

namespace quorvel {

struct UnderstandingError {
  enum class Kind {
    // The reading or storing failed; `code` says why (a reader passes on its platform error's code;
    // the library store uses -1; the queue uses -2 and -3, see the codes below).
    failed,
    // The input could not be opened or decoded: the picture, the movie, the series folder or its
    // manifest.
    unreadable,
    // The work stopped because its task was cancelled.
    cancelled,
  };

  // A job given up at start because it had used up its attempts.
  static constexpr std::int64_t givenUpCode = -2;
  // A series-text job while no series reader is at hand.
  static constexpr std::int64_t noSeriesReaderCode = -3;
  // What the library's result store reports.
  static constexpr std::int64_t storeCode = -1;

  Kind kind = Kind::failed;
  // Meaningful for `failed` only.
  std::int64_t code = 0;

  static UnderstandingError failed(std::int64_t code) { return {Kind::failed, code}; }
  static UnderstandingError unreadable() { return {Kind::unreadable, 0}; }
  static UnderstandingError cancelled() { return {Kind::cancelled, 0}; }

  std::string reason() const;

  // The same kind, and for `failed` the same code.
  bool operator==(const UnderstandingError& other) const {
    return kind == other.kind && (kind != Kind::failed || code == other.code);
  }
};

}  // namespace quorvel
