#pragma once
// The Gregorian calendar in one time zone: the days a library groups by and the zone its dates are
// shown in. Zones are ICU identifiers; one ICU does not know reads as UTC ("Etc/Unknown").
#include <string>

namespace quorvel {

struct Calendar {
  std::string timeZone;

  // The computer's zone, read afresh.
  static Calendar current();

  bool operator==(const Calendar&) const = default;
};

}  // namespace quorvel
