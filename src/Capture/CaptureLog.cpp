/*
 * Creates the capture logger on first use and hands later callers the same one.
 */
#include "Capture/CaptureLog.h"

#include "QuorvelCore/Product/Logging.h"

namespace quorvel {

const std::shared_ptr<spdlog::logger>& captureLog() {
  static const std::shared_ptr<spdlog::logger> logger = QuorvelCore::logger("capture");
  return logger;
}

}  // namespace quorvel
