#pragma once
// The record of a name that a placement reserved with an exclusive create, kept beside the name in a
// hidden file while the reservation lasts. A process that dies between reserving and renaming leaves an
// empty file (or folder) under a final name; the record lets the launch sweep tell it from an empty
// item of the person's. First line: the reserved name. Second line, written once the reservation
// exists: its device and inode numbers, without which the sweep leaves the name alone.
#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::PlacementReservation {

// The hidden prefix of record names; an identifier follows it.
const std::string& recordPrefix();

std::string nameLine(const std::string& reservedName);
std::string itemLine(const struct stat& reserved);

struct Record {
  // A single plain component.
  std::string name;
  std::optional<dev_t> device;
  std::optional<ino_t> inode;

  // Whether `status` is the very item the record reserved.
  bool reserved(const struct stat& status) const;
  bool operator==(const Record&) const = default;
};

// Nothing when the text is not a record or its name is not a single plain component.
std::optional<Record> parse(std::string_view text);

}  // namespace quorvel::PlacementReservation
