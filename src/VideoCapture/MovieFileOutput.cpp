/*
 * Gives the muxer a seekable output over an open descriptor and keeps the disk close behind it.
 * The muxer's thread writes through the callbacks, while syncs run on a serial queue so that a
 * slow disk does not hold up the encoding. Both sides report into one error slot under the mutex,
 * and the first error stays. At the end the context has to be flushed before the final sync, or
 * its buffered bytes would miss it.
 */
#include "VideoCapture/MovieFileOutput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {
namespace {

constexpr int movieOutputBufferBytes = 1 << 18;

}  // namespace

std::unique_ptr<MovieFileOutput> MovieFileOutput::make(FileDescriptor file) {
  std::unique_ptr<MovieFileOutput> output(new MovieFileOutput(std::move(file)));
  // Allocated with FFmpeg's allocator, because FFmpeg may free or replace the buffer itself.
  auto* buffer = static_cast<unsigned char*>(av_malloc(movieOutputBufferBytes));
  if (buffer == nullptr) return nullptr;
  output->context_ = avio_alloc_context(buffer, movieOutputBufferBytes, 1, output.get(), nullptr, nullptr, seek);
  if (output->context_ == nullptr) {
    av_free(buffer);
    return nullptr;
  }
  // The file is a plain one: the muxer may go back to complete what it wrote first.
  output->context_->seekable = AVIO_SEEKABLE_NORMAL;
  // With this callback FFmpeg hands over its bytes marker by marker, so a fragment's start is seen.
  output->context_->write_data_type = [](void* opaque, std::uint8_t* bytes, int size, AVIODataMarkerType type,
                                         std::int64_t time) { return writeData(opaque, bytes, size, type, time); };
  return output;
}

MovieFileOutput::MovieFileOutput(FileDescriptor file)
    : file_(std::move(file)),
      flushQueue_(
          std::make_unique<SerialExecutor>(ProductIdentity::current().label("video.flush"), Priority::utility)) {}

MovieFileOutput::~MovieFileOutput() {
  // Ends the queue while the descriptor its syncs use is still open.
  flushQueue_.reset();
  if (context_ != nullptr) {
    // Read from the context, since FFmpeg may have swapped the buffer given at creation.
    av_freep(&context_->buffer);
    avio_context_free(&context_);
  }
}

int MovieFileOutput::writeData(void* opaque, std::uint8_t* bytes, int size, int type, std::int64_t) {
  auto* output = static_cast<MovieFileOutput*>(opaque);
  // The marker arrives with the first bytes of a new fragment, so what came before it has already
  // been written to the descriptor.
  if (type == AVIO_DATA_MARKER_SYNC_POINT || type == AVIO_DATA_MARKER_BOUNDARY_POINT) output->syncSoon();
  int written = 0;
  // One write may take fewer bytes than asked, and a signal may interrupt it; both go on from
  // where it stopped.
  while (written < size) {
    const ssize_t count = ::write(output->file_.get(), bytes + written, static_cast<std::size_t>(size - written));
    if (count < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      output->fail(error);
      return AVERROR(error);
    }
    written += static_cast<int>(count);
  }
  return written;
}

std::int64_t MovieFileOutput::seek(void* opaque, std::int64_t offset, int whence) {
  auto* output = static_cast<MovieFileOutput*>(opaque);
  // FFmpeg asks for the file's size through the seek callback; the position must not move then.
  if ((whence & AVSEEK_SIZE) != 0) {
    struct stat status {};
    if (::fstat(output->file_.get(), &status) != 0) return AVERROR(errno);
    return status.st_size;
  }
  const off_t position = ::lseek(output->file_.get(), offset, whence & ~AVSEEK_FORCE);
  return position < 0 ? AVERROR(errno) : position;
}

void MovieFileOutput::fail(int error) {
  std::lock_guard lock(mutex_);
  if (!error_) error_ = error;
}

void MovieFileOutput::syncSoon() {
  // A sync that is queued but not yet started covers this request as well.
  if (syncQueued_.exchange(true)) return;
  flushQueue_->async([this] {
    // Cleared before the sync, so a fragment that begins while it runs queues another one.
    syncQueued_ = false;
    if (::fdatasync(file_.get()) != 0) fail(errno);
  });
}

void MovieFileOutput::flushToDisk() {
  avio_flush(context_);
  // The queue is serial, so this waits behind any pending sync and returns when its own is done.
  flushQueue_->sync([this] {
    if (::fsync(file_.get()) != 0) fail(errno);
  });
}

std::optional<std::string> MovieFileOutput::failure() const {
  std::lock_guard lock(mutex_);
  if (!error_) return std::nullopt;
  return std::string(std::strerror(*error_));
}

}  // namespace quorvel
