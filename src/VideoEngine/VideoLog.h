#pragma once
// The recording engine's log category, "video", which the movie writer and the capture back ends share.
// Include only from .cpp files.
#include <spdlog/logger.h>

#include <memory>
#include <string_view>

namespace quorvel {

struct VideoSource;

const std::shared_ptr<spdlog::logger>& videoLog();

// What the log calls a recording of the source: "window recording", "display recording" or "area
// recording".
std::string_view loggedRecording(const VideoSource& source);

}  // namespace quorvel
