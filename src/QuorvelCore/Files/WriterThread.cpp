/*
 * Starts a detached writer thread and tells its body what the thread was given. The new thread
 * records its priority, names itself, builds an Identity from what it reads back, and passes that
 * to the body. Both names are built once, on first use.
 */
#include "QuorvelCore/Files/WriterThread.h"

#include "QuorvelCore/Product/ProductIdentity.h"
#include "QuorvelCore/Concurrency/Priority.h"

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
    // Recorded before the set-up, which reads the priority back for its report.
    recordCurrentThreadPriority(Priority::userInteractive);
    body(setUpCurrentThread(niceLevel));
  }).detach();
}

Identity setUpCurrentThread(int niceLevel) {
  pthread_setname_np(pthread_self(), kernelName().c_str());
  std::array<char, 64> buffer{};
  std::string kernelHeld;
  // Read back rather than assumed, because the result of setting the name is not checked. If
  // reading fails, the reported name is empty.
  if (pthread_getname_np(pthread_self(), buffer.data(), buffer.size()) == 0) {
    kernelHeld.assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
  }
  const auto priority = currentThreadPriority();
  // The two zeros are fixed, not measured; only the requested nice level is passed on.
  return Identity{kernelHeld,  schedulingName(priority ? static_cast<int>(*priority) : -1), 0, 0, niceLevel,
                  std::nullopt};
}

std::string schedulingName(int rawPriority) {
  switch (rawPriority) {
    case 9:
      return "background";
    case 17:
      return "utility";
    case 25:
      return "userInitiated";
    case 33:
      return "userInteractive";
    case -1:
      return "default";
    default:
      return "unknown";
  }
}

}  // namespace quorvel::WriterThread
