#include "PictureFiles/SharedHeicDecodings.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel::SharedHeicDecodings {
namespace {

using Failure = LibraryPictureFile::Failure;
using UnreadablePictures::FileVersion;

// One for each turn, so that a decoding holding its turn always finds a thread to wait for its child on,
// and one more for the short steps of the others, so that one stopped while it waits for its turn ends at
// once. Never destroyed, as the shared pools are not: a decoding may still run while the process exits.
Executor& decodingThreads() {
  static ThreadPool* const threads =
      new ThreadPool("heic.decodings", BoundedHeicDecoder::decodingsAtOnce + 1, Priority::userInitiated);
  return *threads;
}

// One decoding and the readers that wait for its picture, read and changed under the decodings' lock.
struct Decoding {
  int readers = 0;
  std::optional<Decoded> picture;
  // Tasks waiting for the picture, by their tickets.
  std::map<std::uint64_t, Continuation<bool>> waiting;
  std::optional<TaskHandle<void>> running;
};

class Decodings {
 public:
  // Never destroyed, as the threads that use it are not.
  static Decodings& shared() {
    static Decodings* const decodings = new Decodings;
    return *decodings;
  }

  std::uint64_t ticket() {
    const std::lock_guard lock(mutex_);
    return nextTicket_++;
  }

  // The decoding of `version` under way, else one started with `decode`, with one reader more.
  std::shared_ptr<Decoding> join(const FileVersion& version, Decode decode) {
    const std::lock_guard lock(mutex_);
    std::shared_ptr<Decoding>& decoding = underWay_[version];
    if (decoding) {
      QuorvelCore::logger("pictures")->debug("a reader shares the HEIC decoding of its file under way");
    } else {
      decoding = std::make_shared<Decoding>();
      decoding->running = spawn(decodingThreads(), [this, version, decoding, decode = std::move(decode)] {
        return run(version, decoding, decode);
      });
    }
    ++decoding->readers;
    return decoding;
  }

  // A reader that waits no more; the decoding is stopped when it was the last, and then true.
  bool leave(const FileVersion& version, Decoding& decoding) {
    std::optional<TaskHandle<void>> unwanted;
    {
      const std::lock_guard lock(mutex_);
      if (--decoding.readers > 0 || decoding.picture) return false;
      forget(version, decoding);
      unwanted = decoding.running;
    }
    unwanted->cancel();
    return true;
  }

  // Resumes `reader` with true once the picture is there, or with false when `stop` was requested first.
  void await(Decoding& decoding, Continuation<bool> reader, std::uint64_t ticket, const std::stop_token& stop) {
    bool pictured = false;
    {
      const std::lock_guard lock(mutex_);
      pictured = decoding.picture.has_value();
      // Checked under the lock: a stop requested after this finds the reader waiting and withdraws it.
      if (!pictured && !stop.stop_requested()) {
        decoding.waiting.emplace(ticket, std::move(reader));
        return;
      }
    }
    reader.resume(pictured);
  }

  // A task that stops waiting; nothing when it was resumed already.
  void withdraw(Decoding& decoding, std::uint64_t ticket) {
    std::optional<Continuation<bool>> withdrawn;
    {
      const std::lock_guard lock(mutex_);
      auto held = decoding.waiting.extract(ticket);
      if (held.empty()) return;
      withdrawn = std::move(held.mapped());
    }
    withdrawn->resume(false);
  }

  // False when `stop` was requested before the picture came.
  bool wait(const Decoding& decoding, const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    return ended_.wait(lock, stop, [&] { return decoding.picture.has_value(); });
  }

  Decoded pictureOf(const Decoding& decoding) {
    const std::lock_guard lock(mutex_);
    return *decoding.picture;
  }

 private:
  // On the decoding threads. The turn is given back before the readers are told, so that a reader that
  // goes on to another picture finds it free.
  Task<void> run(FileVersion version, std::shared_ptr<Decoding> decoding, Decode decode) {
    Decoded decoded = unexpected(Failure::stopped);
    {
      Task<std::optional<BoundedHeicDecoder::Turn>> waiting = BoundedHeicDecoder::nextTurn();
      const std::optional<BoundedHeicDecoder::Turn> turn = co_await std::move(waiting);
      if (turn) decoded = decode(*turn);
    }
    finish(version, *decoding, std::move(decoded));
  }

  void finish(const FileVersion& version, Decoding& decoding, Decoded decoded) {
    std::map<std::uint64_t, Continuation<bool>> told;
    {
      const std::lock_guard lock(mutex_);
      decoding.picture = std::move(decoded);
      forget(version, decoding);
      told.swap(decoding.waiting);
    }
    ended_.notify_all();
    for (const auto& [ticket, reader] : told) reader.resume(true);
  }

  // Under the lock: a reader that asks from now on starts a decoding of its own.
  void forget(const FileVersion& version, const Decoding& decoding) {
    const auto held = underWay_.find(version);
    if (held != underWay_.end() && held->second.get() == &decoding) underWay_.erase(held);
  }

  std::mutex mutex_;
  std::condition_variable_any ended_;
  std::map<FileVersion, std::shared_ptr<Decoding>> underWay_;
  std::uint64_t nextTicket_ = 0;
};

// A reader's share in a decoding, given up at the latest when it goes.
class Reading {
 public:
  Reading(const FileVersion& version, Decode decode)
      : version_(version), decoding_(Decodings::shared().join(version, std::move(decode))) {}
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;
  ~Reading() {
    if (!left_) Decodings::shared().leave(version_, *decoding_);
  }

  const std::shared_ptr<Decoding>& decoding() const { return decoding_; }

  // True when the decoding was stopped for it: the last reader to go waits for the decoding's end, so
  // that no child outlives the readers that wanted its picture.
  bool leave() {
    left_ = true;
    return Decodings::shared().leave(version_, *decoding_);
  }

 private:
  FileVersion version_;
  std::shared_ptr<Decoding> decoding_;
  bool left_ = false;
};

}  // namespace

Task<Decoded> picture(FileVersion version, Decode decode) {
  Decodings& decodings = Decodings::shared();
  Reading reading(version, std::move(decode));
  const std::shared_ptr<Decoding> decoding = reading.decoding();
  const std::uint64_t ticket = decodings.ticket();
  const std::stop_token stop = currentStopToken();
  const CancellationHandler withdraw([&decodings, decoding, ticket] { decodings.withdraw(*decoding, ticket); });
  auto wait = [&decodings, decoding, ticket, stop](Continuation<bool> reader) {
    decodings.await(*decoding, std::move(reader), ticket, stop);
  };
  const bool pictured = co_await withContinuation<bool>(std::move(wait));
  if (pictured) co_return decodings.pictureOf(*decoding);
  if (reading.leave()) {
    auto waitForEnd = [&decodings, decoding, ticket = decodings.ticket()](Continuation<bool> reader) {
      decodings.await(*decoding, std::move(reader), ticket, {});
    };
    co_await withContinuation<bool>(std::move(waitForEnd));
  }
  co_return unexpected(Failure::stopped);
}

Decoded waitForPicture(FileVersion version, Decode decode, const std::stop_token& stop) {
  Decodings& decodings = Decodings::shared();
  Reading reading(version, std::move(decode));
  const Decoding& decoding = *reading.decoding();
  if (decodings.wait(decoding, stop)) return decodings.pictureOf(decoding);
  if (reading.leave()) decodings.wait(decoding, {});
  return unexpected(Failure::stopped);
}

}  // namespace quorvel::SharedHeicDecodings
