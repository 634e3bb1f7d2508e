#pragma once
// The recording engine's log category, "video", which the movie writer and the capture back ends share.
// Include only from .cpp files.
#include <spdlog/logger.h>

#include <memory>

namespace quorvel {

const std::shared_ptr<spdlog::logger>& videoLog();

}  // namespace quorvel
