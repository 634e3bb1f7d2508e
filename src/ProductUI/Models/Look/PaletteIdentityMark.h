#pragma once
// The product's own colour for search-hit marks: an optional "MarkAccent" text ("#RRGGBB") in the
// bundle information, adopted once at launch, then drawn for `mark` in every appearance.
#include <cstdint>
#include <optional>
#include <string_view>

#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel::Palette {

inline constexpr std::string_view identityMarkName = "MarkAccent";

// Keeps the dictionary's mark and tells whether there was one. A missing one changes nothing; a
// malformed one changes nothing and is logged. A later adoption replaces an earlier one.
bool adoptIdentityMark(const ProductIdentity::InfoDictionary& infoDictionary);

// The adopted mark as 0xRRGGBB; none before the first successful adoption.
std::optional<std::uint32_t> identityMark();

}  // namespace quorvel::Palette
