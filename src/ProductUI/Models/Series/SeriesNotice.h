#pragma once
// What the person must read or answer about a series: the reminder before one starts, how one ended,
// and series repaired at launch.
#include <cstdint>

#include "CaptureBar/Series/SeriesEnding.h"

namespace quorvel {

struct SeriesNotice {
  enum class Kind { ended, recovered, reminder };
  enum class Heading { reminder, saved, stopped, notStarted, recovered };
  // `continue` is a keyword here.
  enum class Action { cancel, continueSeries, ok, show };

  Kind kind = Kind::reminder;
  // For ended.
  SeriesEnding ending;
  // For recovered.
  std::int64_t count = 0;

  static SeriesNotice ended(SeriesEnding ending) { return {Kind::ended, ending, 0}; }
  static SeriesNotice recovered(std::int64_t count) { return {Kind::recovered, {}, count}; }
  static SeriesNotice reminder() { return {}; }

  bool operator==(const SeriesNotice&) const = default;
};

}  // namespace quorvel
