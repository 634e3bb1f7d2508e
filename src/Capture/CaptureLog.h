#pragma once
// The capture engine's log category, "capture". Include only from .cpp files.
#include <memory>

#include <spdlog/logger.h>

namespace quorvel {

const std::shared_ptr<spdlog::logger>& captureLog();

}  // namespace quorvel
