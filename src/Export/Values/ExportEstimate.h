#pragma once
// The expected size of an export's output, and the estimate as the export window shows it.
#include <cstdint>
#include <variant>

namespace quorvel {

struct ExportEstimate {
  std::int64_t bytes = 0;
  std::int64_t frameCount = 0;
  std::int64_t sampledFrames = 0;

  // Every frame was encoded to get the number.
  bool isExact() const { return sampledFrames >= frameCount; }

  bool operator==(const ExportEstimate&) const = default;
};

struct ExportSizeEstimate {
  enum class Kind {
    about,        // `estimate` holds the expected size
    none,         // no estimate is offered
    estimating,   // an estimate is being computed
    unavailable,  // computing the estimate failed
  };
  Kind kind = Kind::none;
  ExportEstimate estimate;

  static ExportSizeEstimate about(ExportEstimate estimate) { return {Kind::about, estimate}; }
  static ExportSizeEstimate none() { return {Kind::none, {}}; }
  static ExportSizeEstimate estimating() { return {Kind::estimating, {}}; }
  static ExportSizeEstimate unavailable() { return {Kind::unavailable, {}}; }

  bool operator==(const ExportSizeEstimate&) const = default;
};

}  // namespace quorvel
