#pragma once
// What the third-party libraries say on their own goes into the application's log at its own level
// instead of onto standard error: FFmpeg (x264 included, which speaks through it), Qt, GLib and
// Leptonica (the picture library under Tesseract) through their message hooks. Their warnings and
// errors are kept; what is only chatter is dropped: FFmpeg's and Leptonica's information and debugging
// lines, Qt's debug and information messages of its default category, which the libraries print in
// every build, and GLib's debugging lines unless G_MESSAGES_DEBUG asks for them. Debug messages of a
// named Qt category appear only when QT_LOGGING_RULES asks for them, so they are kept, at debug level.
//
// Looking for a hardware decoder that the computer lacks is no error. Qt's player asks FFmpeg for a
// device of every kind the movie's decoder can use (CUDA, VA-API, VDPAU), each time a movie is opened,
// and falls back to decoding in software; Qt 6.4 has no setting that narrows the kinds it tries. What
// FFmpeg says while a device is made goes to the log at debug level: the caller gets the failure as
// the result and decides, and a movie that cannot be opened or decoded is still reported at error level
// by the demuxer and the decoder. GLib writes only to a stream backed by a file descriptor, so its
// messages are routed too, or they would be lost. The movie player library takes FFmpeg's log for
// itself while a player lives and hands it back to FFmpeg's default when the last one ends: the route
// is set again after each.
#include <string_view>

namespace quorvel::ThirdPartyMessages {

inline constexpr std::string_view ffmpegCategory = "FFmpeg";
inline constexpr std::string_view qtCategory = "Qt";
inline constexpr std::string_view glibCategory = "GLib";
inline constexpr std::string_view leptonicaCategory = "Leptonica";

// At startup, before any library runs, and whenever a library took a route for itself. GLib's writer
// is taken over only the first time.
void routeIntoLog();

}  // namespace quorvel::ThirdPartyMessages
