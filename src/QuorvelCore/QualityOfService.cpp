/*
 * Keeps a quality class for each thread and names raw class values.
 */
#include "QuorvelCore/QualityOfService.h"

namespace quorvel {
namespace {
// Each thread has its own copy, so access needs no lock, and a new thread starts unspecified
// instead of inheriting its creator's class.
thread_local QualityOfService threadQuality = QualityOfService::unspecified;
}

std::string qualityOfServiceName(int rawValue) {
  switch (rawValue) {
    case 9: return "background";
    case 17: return "utility";
    case 25: return "userInitiated";
    case 33: return "userInteractive";
    case -1: return "default";
    default: return "unknown";
  }
}

QualityOfService currentQualityOfService() {
  return threadQuality;
}

void recordCurrentQualityOfService(QualityOfService quality) {
  threadQuality = quality;
}

}  // namespace quorvel
