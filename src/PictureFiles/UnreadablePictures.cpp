#include "PictureFiles/UnreadablePictures.h"

#include <sys/stat.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <utility>

#include "QuorvelCore/Product/Logging.h"

namespace quorvel::UnreadablePictures {
namespace {

// Far more than a library shows at once; each costs a few dozen bytes.
constexpr std::size_t largestRemembered = 4096;

struct Remembered {
  std::mutex mutex;
  std::set<FileVersion> versions;
  std::deque<FileVersion> oldestFirst;
};

Remembered& remembered() {
  static Remembered shared;
  return shared;
}

struct UnderWay {
  std::mutex mutex;
  std::condition_variable_any ended;
  std::set<FileVersion> versions;
};

UnderWay& underWay() {
  static UnderWay shared;
  return shared;
}

}  // namespace

std::optional<FileVersion> versionOf(int descriptor) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0) return std::nullopt;
  return FileVersion{status.st_dev, status.st_ino, status.st_size,
                     std::int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec};
}

bool known(const FileVersion& version) {
  Remembered& held = remembered();
  const std::lock_guard lock(held.mutex);
  return held.versions.contains(version);
}

void remember(const FileVersion& version) {
  Remembered& held = remembered();
  const std::lock_guard lock(held.mutex);
  if (!held.versions.insert(version).second) return;
  held.oldestFirst.push_back(version);
  if (held.oldestFirst.size() > largestRemembered) {
    held.versions.erase(held.oldestFirst.front());
    held.oldestFirst.pop_front();
  }
}

Decoding::Decoding(Decoding&& other) noexcept : version_(std::exchange(other.version_, std::nullopt)) {}

Decoding::~Decoding() {
  if (!version_) return;
  UnderWay& decodings = underWay();
  {
    const std::lock_guard lock(decodings.mutex);
    decodings.versions.erase(*version_);
  }
  decodings.ended.notify_all();
}

std::optional<Decoding> beginDecoding(const FileVersion& version, const std::stop_token& stop) {
  UnderWay& decodings = underWay();
  std::unique_lock lock(decodings.mutex);
  if (decodings.versions.contains(version)) {
    QuorvelCore::logger("pictures")->debug("a decoding waits for another decoding of its file");
    if (!decodings.ended.wait(lock, stop, [&] { return !decodings.versions.contains(version); })) {
      return std::nullopt;
    }
  }
  decodings.versions.insert(version);
  return Decoding(version);
}

}  // namespace quorvel::UnreadablePictures
