#pragma once
// The placeholders of a wording: "%@" (a text) and "%lld" (a 64-bit integer) take the arguments in
// order, "%1$@" and "%2$lld" name an argument by its position, and "%%" is a literal "%". Arguments
// are put in in one pass and never read as a pattern themselves, so a text holding "%@" or "{0}"
// comes out as it is.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "QuorvelCore/Expected.h"

namespace quorvel {

using TextArgument = std::variant<std::int64_t, std::string>;

namespace TextPattern {

enum class PlaceholderType { text, integer };

struct Placeholder {
  // Zero-based position of the argument it takes.
  std::size_t argument = 0;
  PlaceholderType type = PlaceholderType::text;
  bool operator==(const Placeholder&) const = default;
};

// The placeholders in the order they appear; a "%" that starts no placeholder and is no "%%" is
// refused, as is mixing ordered and positional placeholders.
Expected<std::vector<Placeholder>, std::string> placeholders(std::string_view pattern);

// The pattern with its placeholders filled. A placeholder past the last argument reads as nothing; a
// "%" that starts no placeholder stays as it is. Text arguments that are not valid UTF-8 have each
// malformed sequence replaced by U+FFFD.
std::string filled(std::string_view pattern, const std::vector<TextArgument>& arguments);

}  // namespace TextPattern

}  // namespace quorvel
