/*
 * Picks the sentence by the error's kind; only the unsupported-version text uses `found`, and the
 * last return covers a value outside the enum.
 */
#include "Markup/Document/MarkupDocumentError.h"

#include <fmt/format.h>

namespace quorvel {

std::string MarkupDocumentError::reason() const {
  switch (kind) {
    case Kind::unsupportedVersion:
      return fmt::format("The markup was saved in a newer format (version {}) that this version cannot read.", found);
    case Kind::malformed:
      return "The markup document is damaged.";
  }
  return "The markup document is damaged.";
}

}  // namespace quorvel
