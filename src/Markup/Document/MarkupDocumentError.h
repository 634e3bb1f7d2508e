#pragma once
// Why a markup document could not be read or written.
#include <cstdint>
#include <string>

namespace quorvel {

struct MarkupDocumentError {
  enum class Kind {
    unsupportedVersion,  // a version other than 1, in `found`
    malformed,           // not a readable version-1 document, or one that cannot be written
  };
  Kind kind = Kind::malformed;
  std::int64_t found = 0;

  static MarkupDocumentError unsupportedVersion(std::int64_t found) { return {Kind::unsupportedVersion, found}; }
  static MarkupDocumentError malformed() { return {Kind::malformed, 0}; }

  std::string reason() const;
  bool operator==(const MarkupDocumentError&) const = default;
};

}  // namespace quorvel
