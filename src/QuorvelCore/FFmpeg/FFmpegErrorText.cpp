/*
 * Copies av_strerror's text into a string; an unknown code still gets a generic message.
 */
#include "QuorvelCore/FFmpeg/FFmpegErrorText.h"

extern "C" {
#include <libavutil/error.h>
}

namespace quorvel {

std::string ffmpegErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

}  // namespace quorvel
