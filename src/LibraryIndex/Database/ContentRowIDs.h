#pragma once
// The row identifiers of the full-text table follow the dates of their items: the identifier's high
// bits are the item's date in steps of 64 seconds, its low bits tell rows of one step apart. A match
// scan in descending identifier order therefore meets newer steps first, and a search can stop after
// the step that holds its last wanted row. Within one step the order is that of insertion, and the
// rows of one item get ascending identifiers in the order they are written.
#include <cstdint>

#include "LibraryIndex/Sql/DatabaseError.h"
#include "LibraryIndex/Sql/IndexSession.h"
#include "QuorvelCore/Expected.h"

namespace quorvel::ContentRowIDs {

constexpr int rowBits = 20;
constexpr double stepSeconds = 64;

// The step of a date in seconds since 1970; dates beyond the range of identifiers share its first or
// last step. Never decreases as the date grows.
std::int64_t step(double createdAt);
// The step an identifier lies in.
constexpr std::int64_t stepOf(std::int64_t rowID) { return rowID >> rowBits; }
constexpr std::int64_t firstOf(std::int64_t step) { return step * (std::int64_t{1} << rowBits); }
constexpr std::int64_t lastOf(std::int64_t step) { return firstOf(step) + ((std::int64_t{1} << rowBits) - 1); }

// An identifier of the date's step that no owner row holds: one past the highest in use, or, when
// that is the step's last, the lowest one free. Fails with SQLITE_FULL when the step has none free.
Expected<std::int64_t, DatabaseError> next(IndexSession& session, double createdAt);

}  // namespace quorvel::ContentRowIDs
