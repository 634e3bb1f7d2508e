/*
 * Turns an error into one English sentence by its kind; only `failed` shows its code, as in
 * "(error -2)".
 */
#include "Understanding/UnderstandingError.h"

namespace quorvel {

std::string UnderstandingError::reason() const {
  switch (kind) {
    case Kind::failed:
      return "The text or speech could not be read (error " + std::to_string(code) + ").";
    case Kind::unreadable:
      return "The file could not be opened or decoded.";
    case Kind::cancelled:
      return "The reading was cancelled.";
  }
  // Reached only when `kind` holds none of the listed values.
  return "The text or speech could not be read.";
}

}  // namespace quorvel
