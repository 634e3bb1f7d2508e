#pragma once
// The one maker of "Library" texts, shared by the getters of the library window, its search and the
// detail of an opened item. It sits below those rooms so that each of them can word its own sentences.
#include <string_view>
#include <vector>

#include "ProductUI/Models/Texts/LocalizedText.h"

namespace quorvel::L10n::Library {

inline constexpr std::string_view table = "Library";

LocalizedText text(std::string_view key, std::vector<TextArgument> arguments = {});

}  // namespace quorvel::L10n::Library
