#pragma once
// How urgent a thread's work is. Linux has no such class of its own: executors and writer threads record
// the class they run at, and apply it as a nice level where they are allowed to.
#include <string>

namespace quorvel {

enum class QualityOfService : int {
  background = 9,
  utility = 17,
  userInitiated = 25,
  userInteractive = 33,
  unspecified = -1,
};

// The name of a raw class value: "background", "utility", "userInitiated", "userInteractive", "default"
// for the unspecified class, "unknown" for any other value.
std::string qualityOfServiceName(int rawValue);

// The class recorded for the calling thread; unspecified until something records one.
QualityOfService currentQualityOfService();
void recordCurrentQualityOfService(QualityOfService quality);

}  // namespace quorvel
