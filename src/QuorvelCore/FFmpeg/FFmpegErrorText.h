#pragma once
// FFmpeg's own words for one of its error codes, a system error's included, for logs and details.
#include <string>

namespace quorvel {

std::string ffmpegErrorText(int error);

}  // namespace quorvel
