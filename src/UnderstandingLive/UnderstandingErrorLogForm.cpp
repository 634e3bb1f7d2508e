/*
 * Turns an understanding error into short text and writes the line for a reading that ended,
 * choosing the log level by whether the error equals the cancelled one.
 */
#include "UnderstandingLive/UnderstandingErrorLogForm.h"

#include <spdlog/spdlog.h>

#include "QuorvelCore/Product/Logging.h"
#include "UnderstandingLive/UnderstandingLiveModule.h"

namespace quorvel {

std::string logForm(const UnderstandingError& error) {
  switch (error.kind) {
    case UnderstandingError::Kind::failed:
      return "failed(code: " + std::to_string(error.code) + ")";
    case UnderstandingError::Kind::unreadable:
      return "unreadable";
    case UnderstandingError::Kind::cancelled:
      return "cancelled";
  }
  // Reached only for a kind outside the enumerators, so logging still gets some text.
  return "unknown";
}

void logReadingEnded(std::string_view what, const UnderstandingError& error) {
  const auto level = error == UnderstandingError::cancelled() ? spdlog::level::info : spdlog::level::err;
  QuorvelCore::logger(UnderstandingLiveModule::logCategory)->log(level, "{} ended: {}", what, logForm(error));
}

}  // namespace quorvel
