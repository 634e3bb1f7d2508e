/*
 * Starts a detached thread that sets up its own name, gathers an Identity describing itself and
 * passes that to the caller's body. Both name strings are built on first use and kept for later
 * calls.
 */
#include "QuorvelCore/WriterThread.h"

#include "QuorvelCore/ProductIdentity.h"
#include "QuorvelCore/QualityOfService.h"

#include <pthread.h>

#include <array>
#include <cstring>
#include <thread>

namespace quorvel::WriterThread {

const std::string& name() {
  static const std::string value = ProductIdentity::current().label("capture.writer");
  return value;
}

const std::string& kernelName() {
  static const std::string value = ProductIdentity::current().kernelThreadName("writer");
  return value;
}

void start(int niceLevel, std::function<void(const Identity&)> body) {
  std::thread([niceLevel, body = std::move(body)] {
    // Recorded before the set-up, which reads the current class for the Identity.
    recordCurrentQualityOfService(QualityOfService::userInteractive);
    body(setUpCurrentThread(niceLevel));
  }).detach();
}

Identity setUpCurrentThread(int niceLevel) {
  pthread_setname_np(pthread_self(), kernelName().c_str());
  std::array<char, 64> buffer{};
  std::string kernelHeld;
  // The name is read back because Linux refuses one longer than 15 bytes; the Identity shows what
  // the kernel holds, or an empty name if reading fails.
  if (pthread_getname_np(pthread_self(), buffer.data(), buffer.size()) == 0) {
    kernelHeld.assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
  }
  return Identity{kernelHeld, qualityOfServiceName(static_cast<int>(currentQualityOfService())), 0, 0, niceLevel,
                  std::nullopt};
}

}  // namespace quorvel::WriterThread
