#pragma once
// The library grid's items of one calendar day, and the cutting of a newest-first list into such days.
#include <chrono>
#include <cstddef>
#include <vector>

#include "ProductUI/Models/Library/LibraryDayTitle.h"
#include "ProductUI/Models/Library/SharedLibraryItem.h"
#include "ProductUI/Models/Texts/Calendar.h"

namespace quorvel {

struct LibrarySection {
  // Where the section's calendar day starts; also its identity.
  std::chrono::system_clock::time_point day;
  LibraryDayTitle title;
  // The section's items: positions [begin, end) of the list it was cut from.
  std::size_t begin = 0;
  std::size_t end = 0;

  std::size_t count() const { return end - begin; }

  bool operator==(const LibrarySection&) const = default;
};

// Runs of consecutive items of one calendar day (in the calendar's time zone, so a day of a clock
// change lasts 23 or 25 hours), titled today, yesterday or by the day's start. Runs are never merged
// or sorted: a list out of order gives a day twice.
std::vector<LibrarySection> daySections(const std::vector<SharedLibraryItem>& items, const Calendar& calendar,
                                        std::chrono::system_clock::time_point now);

}  // namespace quorvel
