#pragma once
// The heading of a day section of the library grid.
#include <chrono>

namespace quorvel {

struct LibraryDayTitle {
  enum class Kind {
    date,  // an older (or future) day, starting at `day`
    today,
    yesterday,
  };
  Kind kind = Kind::today;
  std::chrono::system_clock::time_point day;

  static LibraryDayTitle date(std::chrono::system_clock::time_point day) { return {Kind::date, day}; }
  static LibraryDayTitle today() { return {Kind::today, {}}; }
  static LibraryDayTitle yesterday() { return {Kind::yesterday, {}}; }

  bool operator==(const LibraryDayTitle&) const = default;
};

}  // namespace quorvel
