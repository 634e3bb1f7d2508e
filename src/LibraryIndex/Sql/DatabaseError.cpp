/*
 * Turns a database failure into one readable sentence, giving the code only when the message is
 * empty.
 */
#include "LibraryIndex/Sql/DatabaseError.h"

namespace quorvel {

std::string DatabaseError::reason() const {
  if (message.empty()) return "The library index database failed (code " + std::to_string(extendedCode) + ").";
  return "The library index database failed: " + message + ".";
}

}  // namespace quorvel
