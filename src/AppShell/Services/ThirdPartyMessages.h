#pragma once
// What FFmpeg (x264 included, which speaks through it) and Qt say on their own goes into the
// application's log at its own level instead of onto standard error. Their warnings and errors are
// kept; what is only chatter is dropped: FFmpeg's information and debugging lines, and Qt's debug and
// information messages of its default category, which the libraries print in every build (Qt
// Multimedia's probe of each hardware decoder, for one). Debug messages of a named Qt category appear
// only when QT_LOGGING_RULES asks for them, so they are kept, at debug level.
#include <string_view>

namespace quorvel::ThirdPartyMessages {

inline constexpr std::string_view ffmpegCategory = "FFmpeg";
inline constexpr std::string_view qtCategory = "Qt";

// Once, at startup, before any library runs.
void routeIntoLog();

}  // namespace quorvel::ThirdPartyMessages
