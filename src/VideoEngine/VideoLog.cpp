/*
 * Creates the shared logger on first use and words a recording by its source: no display means a
 * window, a sourceRect means an area.
 */
#include "VideoEngine/VideoLog.h"

#include "QuorvelCore/Product/Logging.h"
#include "VideoRecorderModel/VideoSource.h"

namespace quorvel {

const std::shared_ptr<spdlog::logger>& videoLog() {
  static const std::shared_ptr<spdlog::logger> logger = QuorvelCore::logger("video");
  return logger;
}

std::string_view loggedRecording(const VideoSource& source) {
  if (!source.display) return "window recording";
  return source.display->sourceRect ? "area recording" : "display recording";
}

}  // namespace quorvel
