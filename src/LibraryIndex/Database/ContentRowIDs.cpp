/*
 * Chooses the identifier for a new full-text row from its item's date. step turns the date into a
 * clamped step number, and next searches that step's identifier range in the owner table. Nothing
 * is reserved, so the row has to be inserted before next is asked again.
 */
#include "LibraryIndex/Database/ContentRowIDs.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <optional>

namespace quorvel::ContentRowIDs {

std::int64_t step(double createdAt) {
  constexpr std::int64_t lowest = stepOf(std::numeric_limits<std::int64_t>::min());
  constexpr std::int64_t highest = stepOf(std::numeric_limits<std::int64_t>::max());
  const double steps = std::floor(createdAt / stepSeconds);
  // The comparisons are written so that a date that is no number takes the first step.
  if (!(steps > static_cast<double>(lowest))) return lowest;
  // Clamped before the cast, because converting a double outside the integer's range is undefined.
  if (steps >= static_cast<double>(highest)) return highest;
  return static_cast<std::int64_t>(steps);
}

Expected<std::int64_t, DatabaseError> next(IndexSession& session, double createdAt) {
  // A date of 128 seconds lies in step 2, whose identifiers run from 2097152 to 3145727.
  const std::int64_t first = firstOf(step(createdAt));
  const std::int64_t last = lastOf(step(createdAt));
  auto highest =
      session.fetchOne("SELECT id FROM owner WHERE id BETWEEN ? AND ? ORDER BY id DESC LIMIT 1", {first, last});
  if (!highest) return unexpected(highest.error());
  const auto used = *highest ? (*highest)->integer(0) : std::nullopt;
  if (!used) return first;
  if (*used < last) return *used + 1;

  // The lowest identifier not in use: the first that the ascending walk does not meet where expected.
  std::optional<std::int64_t> free = first;
  const auto visited = session.visitRows("SELECT id FROM owner WHERE id BETWEEN ? AND ? ORDER BY id", {first, last},
                                         [&free, last](const SqlRow& row) {
                                           // With first 5 and rows 5, 6 and 8, free moves to 6 and
                                           // 7; row 8 differs, so 7 is the answer.
                                           if (row.integer(0) != free) return false;
                                           // After last there is no candidate; the empty value
                                           // later reports the step as full.
                                           free = *free < last ? std::optional(*free + 1) : std::nullopt;
                                           return free.has_value();
                                         });
  if (!visited) return unexpected(visited.error());
  if (!free) return unexpected(DatabaseError{SQLITE_FULL, "no row identifier is free for the item's date"});
  return *free;
}

}  // namespace quorvel::ContentRowIDs
