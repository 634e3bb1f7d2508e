#pragma once
// The one maker of "Library" texts, shared by the getters of the window, search and detail files.
#include <string_view>
#include <vector>

#include "ProductUI/Models/Texts/LocalizedText.h"

namespace quorvel::L10n::Library {

LocalizedText text(std::string_view key, std::vector<TextArgument> arguments = {});

}  // namespace quorvel::L10n::Library
