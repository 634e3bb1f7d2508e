#pragma once
// What the understanding module shares among its files and with the composition.
#include <string_view>

namespace quorvel::UnderstandingModule {

// The category of log lines about text recognition and transcription. The job queue itself writes
// none: the composition turns its events into lines of this category.
inline constexpr std::string_view logCategory = "Understanding";

}  // namespace quorvel::UnderstandingModule
