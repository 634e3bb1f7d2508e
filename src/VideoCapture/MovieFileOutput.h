#pragma once
// Where the muxer writes a recording: an FFmpeg output over the descriptor of the file that the
// writer created exclusively, never reopened by name. Each time a movie fragment begins, the bytes of
// the fragments before it are flushed to the disk (fdatasync) on a queue of their own, so that a crash
// or a power cut leaves every whole fragment readable. The first system error, of a write or of a
// flush, is kept as the output's failure.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Files/FileDescriptor.h"

struct AVIOContext;

namespace quorvel {

class MovieFileOutput {
 public:
  // Null without memory.
  static std::unique_ptr<MovieFileOutput> make(FileDescriptor file);
  ~MovieFileOutput();
  MovieFileOutput(const MovieFileOutput&) = delete;
  MovieFileOutput& operator=(const MovieFileOutput&) = delete;

  AVIOContext* context() const { return context_; }
  // Writes out what the context holds and waits until the whole file is on the disk.
  void flushToDisk();
  // The system's sentence for the first error.
  std::optional<std::string> failure() const;

 private:
  explicit MovieFileOutput(FileDescriptor file);

  static int writeData(void* opaque, std::uint8_t* bytes, int size, int type, std::int64_t time);
  static std::int64_t seek(void* opaque, std::int64_t offset, int whence);
  void fail(int error);
  void syncSoon();

  FileDescriptor file_;
  AVIOContext* context_ = nullptr;
  mutable std::mutex mutex_;
  std::optional<int> error_;
  std::atomic<bool> syncQueued_{false};
  // Last, so that it goes first: pending flushes end while the descriptor is open.
  std::unique_ptr<SerialExecutor> flushQueue_;
};

}  // namespace quorvel
