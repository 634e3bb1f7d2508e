#pragma once
// Text equality by Unicode canonical equivalence: a precomposed "é" and "e" followed by a combining
// acute accent are the same text, as a reader sees them.
#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel::CanonicalText {

// The form in which canonically equivalent texts agree byte for byte: normal form C. Text that is
// not well-formed UTF-8 is its own key, so it only ever equals the very same bytes.
std::string key(std::string_view utf8);

bool equal(std::string_view a, std::string_view b);

// Consistent with `equal`.
std::size_t hash(std::string_view utf8);

}  // namespace quorvel::CanonicalText
