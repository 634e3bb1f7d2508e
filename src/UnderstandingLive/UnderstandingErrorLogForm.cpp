#include "UnderstandingLive/UnderstandingErrorLogForm.h"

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
  return "unknown";
}

}  // namespace quorvel
