/*
 * Turns an export's error into the short text the log shows: a number picked by the kind of
 * failure, then FFmpeg's words in parentheses when the error carries a media code.
 */
#include "Export/Engine/Exporter/ExportFailureReason.h"

#include <cstdint>

#include "QuorvelCore/FFmpeg/FFmpegErrorText.h"

namespace quorvel {
namespace {

std::int64_t failureNumber(const ExportError& error) {
  switch (error.kind) {
    case ExportError::Kind::sourceMissing:
      return 1;
    case ExportError::Kind::sourceUnreadable:
      return 2;
    case ExportError::Kind::notEnoughSpace:
      return 3;
    case ExportError::Kind::folderUnavailable:
      return 4;
    case ExportError::Kind::folderNotWritable:
      return 5;
    case ExportError::Kind::diskFull:
      return 6;
    case ExportError::Kind::noFreeName:
      return 7;
    case ExportError::Kind::cancelled:
      return 8;
    case ExportError::Kind::failed:
      return error.code == 0 ? 9 : error.code;
  }
  // Reached only by a kind outside the enumerators above; without a default label the compiler can
  // warn when a new one is not handled.
  return 9;
}

}  // namespace

std::string exportFailureReason(const ExportError& error) {
  std::string reason = std::to_string(failureNumber(error));
  if (const auto code = error.mediaCode()) reason += " (" + ffmpegErrorText(*code) + ")";
  return reason;
}

}  // namespace quorvel
