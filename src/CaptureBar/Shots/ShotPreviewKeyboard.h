#pragma once
// The letters of the shot preview's keys, which its buttons show as their key equivalents.
#include <string_view>

namespace quorvel::ShotPreviewKeyboard {

inline constexpr std::string_view copy = "c";
inline constexpr std::string_view showInFinder = "f";
// Move to Trash.
inline constexpr std::string_view deleteFile = "d";
inline constexpr std::string_view annotate = "a";

}  // namespace quorvel::ShotPreviewKeyboard
