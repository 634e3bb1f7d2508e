/*
 * Feeds the muxer's bytes to one open descriptor through two kinds of FFmpeg I/O context. The
 * writing one, set up by attach, moves the descriptor's own offset with write and lseek; a reading
 * one, made when the muxer opens its output again, uses pread and a private position, so the two
 * can interleave without moving each other. The format context must outlive the MovieOutputFile,
 * and finish belongs after the muxer's last write.
 */
#include "Export/Engine/Movie/MovieOutputFile.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quorvel {
namespace {

constexpr int outputBufferBytes = 1 << 16;
constexpr mode_t outputFileMode = 0644;

struct OutputReader {
  int descriptor = -1;
  std::int64_t position = 0;
};

std::int64_t outputSize(int descriptor) {
  struct stat status {};
  return ::fstat(descriptor, &status) == 0 ? status.st_size : AVERROR(errno);
}

// FFmpeg 5.1 hands the bytes as writable though it only reads them.
int outputWrite(void* opaque, std::uint8_t* bytes, int size) {
  const int descriptor = *static_cast<int*>(opaque);
  int done = 0;
  // write may take fewer bytes than asked, so the loop goes on from done: 65536 asked and 40000
  // taken leaves 25536 for the next call.
  while (done < size) {
    const ssize_t wrote = ::write(descriptor, bytes + done, static_cast<std::size_t>(size - done));
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return AVERROR(errno);
    }
    done += static_cast<int>(wrote);
  }
  return done;
}

std::int64_t outputSeek(void* opaque, std::int64_t offset, int whence) {
  const int descriptor = *static_cast<int*>(opaque);
  // A size query is answered without moving the offset the next write depends on.
  if ((whence & AVSEEK_SIZE) != 0) return outputSize(descriptor);
  const off_t position = ::lseek(descriptor, offset, whence & ~AVSEEK_FORCE);
  return position >= 0 ? position : AVERROR(errno);
}

int outputRead(void* opaque, std::uint8_t* bytes, int size) {
  auto* reader = static_cast<OutputReader*>(opaque);
  for (;;) {
    const ssize_t got = ::pread(reader->descriptor, bytes, static_cast<std::size_t>(size), reader->position);
    if (got > 0) {
      reader->position += got;
      return static_cast<int>(got);
    }
    // FFmpeg expects the end of the data as AVERROR_EOF, not as a read of 0 bytes.
    if (got == 0) return AVERROR_EOF;
    if (errno != EINTR) return AVERROR(errno);
  }
}

std::int64_t outputReaderSeek(void* opaque, std::int64_t offset, int whence) {
  auto* reader = static_cast<OutputReader*>(opaque);
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) return outputSize(reader->descriptor);
  std::int64_t base = 0;
  if (whence == SEEK_CUR) base = reader->position;
  if (whence == SEEK_END) base = outputSize(reader->descriptor);
  // A failed outputSize arrives as a negative base and is refused here, like a target before byte
  // 0. With 1000 bytes in the file, SEEK_END and -8 give 992.
  if (base < 0 || base + offset < 0) return AVERROR(EINVAL);
  reader->position = base + offset;
  return reader->position;
}

void outputFree(AVIOContext*& context) {
  if (context == nullptr) return;
  // avio_context_free leaves the buffer alone, and FFmpeg may have replaced the one it was given,
  // so the current one is freed through the context.
  av_freep(&context->buffer);
  avio_context_free(&context);
}

// The muxer's second look at its own output: only reading, only this file.
int outputOpenAgain(AVFormatContext* format, AVIOContext** context, const char*, int flags, AVDictionary**) {
  if ((flags & AVIO_FLAG_WRITE) != 0) return AVERROR(EPERM);
  // Relies on pb still being the context from attach, whose opaque points at descriptor_.
  const int descriptor = *static_cast<int*>(format->pb->opaque);
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(outputBufferBytes));
  auto* reader = new OutputReader{descriptor, 0};
  *context = buffer == nullptr
                 ? nullptr
                 : avio_alloc_context(buffer, outputBufferBytes, 0, reader, outputRead, nullptr, outputReaderSeek);
  if (*context == nullptr) {
    av_free(buffer);
    delete reader;
    return AVERROR(ENOMEM);
  }
  return 0;
}

int outputCloseAgain(AVFormatContext*, AVIOContext* context) {
  delete static_cast<OutputReader*>(context->opaque);
  outputFree(context);
  return 0;
}

}  // namespace

Expected<FileDescriptor, int> MovieOutputFile::create(const std::filesystem::path& path) {
  return FileDescriptor::openAt(AT_FDCWD, path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                outputFileMode);
}

Expected<std::unique_ptr<MovieOutputFile>, int> MovieOutputFile::attach(FileDescriptor file, AVFormatContext* format) {
  std::unique_ptr<MovieOutputFile> output(new MovieOutputFile(std::move(file)));
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(outputBufferBytes));
  if (buffer == nullptr) return unexpected(AVERROR(ENOMEM));
  output->descriptor_ = output->file_.get();
  AVIOContext* context =
      avio_alloc_context(buffer, outputBufferBytes, 1, &output->descriptor_, nullptr, outputWrite, outputSeek);
  if (context == nullptr) {
    av_free(buffer);
    return unexpected(AVERROR(ENOMEM));
  }
  format->pb = context;
  format->io_open = outputOpenAgain;
  format->io_close2 = outputCloseAgain;
  // Set last, so that after an early return the destructor finds null and leaves the caller's
  // format untouched.
  output->format_ = format;
  return output;
}

// Frees the context without flushing it, so bytes still buffered are lost unless finish ran
// before.
MovieOutputFile::~MovieOutputFile() {
  if (format_ != nullptr) {
    outputFree(format_->pb);
    format_->pb = nullptr;
  }
}

Expected<void, int> MovieOutputFile::finish() {
  // avio_flush returns nothing; a failed write, even an earlier one, shows only in pb->error.
  avio_flush(format_->pb);
  if (format_->pb->error < 0) return unexpected(format_->pb->error);
  if (::fsync(file_.get()) != 0) return unexpected(AVERROR(errno));
  return {};
}

}  // namespace quorvel
