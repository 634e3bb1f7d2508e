#pragma once
// A failure reported by the index database: SQLite's extended result code and its message.
#include <string>

namespace quorvel {

struct DatabaseError {
  int extendedCode = 1;
  std::string message;

  // SQLite's primary result code: the low 8 bits of the extended one.
  int primaryCode() const { return extendedCode & 0xff; }

  std::string reason() const;
  bool operator==(const DatabaseError&) const = default;
};

}  // namespace quorvel
