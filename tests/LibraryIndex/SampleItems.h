#pragma once
// Values that several of the library's tests build their items from.
#include <chrono>

#include "LibraryIndex/Sidecars/LibrarySidecar.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

// The sidecar date `seconds` after 1970, to the date's precision.
inline LibrarySidecar::Date at(double seconds) {
  using Date = LibrarySidecar::Date;
  return Date(std::chrono::round<Date::duration>(std::chrono::duration<double>(seconds)));
}

// Item identifiers that sort as their letters do.
inline const Uuid idA = *Uuid::parse("A0000000-0000-4000-8000-000000000001");
inline const Uuid idB = *Uuid::parse("B0000000-0000-4000-8000-000000000002");
inline const Uuid idC = *Uuid::parse("C0000000-0000-4000-8000-000000000003");

}  // namespace quorvel
