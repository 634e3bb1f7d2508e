#include "VideoEngine/VideoLog.h"

#include "QuorvelCore/Product/Logging.h"

namespace quorvel {

const std::shared_ptr<spdlog::logger>& videoLog() {
  static const std::shared_ptr<spdlog::logger> logger = QuorvelCore::logger("video");
  return logger;
}

}  // namespace quorvel
