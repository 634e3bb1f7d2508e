#pragma once
// The product name the text tests hand to the wordings that name the application.
#include <string>

namespace quorvel::TextSamples {

inline const std::string product = "Quorvel";

}  // namespace quorvel::TextSamples
