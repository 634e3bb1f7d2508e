#pragma once
// Hidden working files that a run which died (a crash, a kill, a power cut) left in a folder: the
// pieces of writes and copies not yet given their final name, each named by one of our prefixes and an
// identifier, and the empty items that a recorded reservation (see PlacementReservation) made for a name
// it never used. Meant for launch, for each folder such files can be left in: the screenshots folder,
// the library's folders, the application-support folder.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "QuorvelCore/Files/FileSystemCalls.h"

namespace quorvel::HiddenLeftovers {

// Whether `name` is `prefix`, an identifier in its 8-4-4-4-12 hexadecimal form, then nothing or a "."
// and more.
bool isLeftoverName(std::string_view name, std::string_view prefix);

// Removes from `folder` itself, never from the folders in it, the plain files (never a link, never a
// folder) named as leftovers of one of `prefixes`, and the reservation records with what they reserved,
// but only items whose status last changed before `launchedAt`, which no writer of this run can own.
// Answers how many items it removed. Never fails towards its caller: what cannot be removed stays for
// the next launch.
std::int64_t sweep(const std::filesystem::path& folder, const std::vector<std::string>& prefixes,
                   std::chrono::system_clock::time_point launchedAt,
                   const FileSystemCalls& calls = FileSystemCalls::live());

}  // namespace quorvel::HiddenLeftovers
