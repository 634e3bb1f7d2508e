/*
 * Feeds FFmpeg's demuxers from an open descriptor through callbacks instead of a path. open()
 * builds the chain from descriptor to read buffer to I/O context to format context, and State owns
 * all of it. FFmpeg then calls readFile and seekFile, which share one offset kept in ReadPlace.
 */
#include "AudioFiles/FFmpegInput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

namespace quorvel {
namespace {

constexpr int readBufferBytes = 1 << 16;

struct ReadPlace {
  FileDescriptor file;
  std::int64_t offset = 0;
};

// Reads at the kept offset and moves it by what was got, which may be less than asked. An
// interrupted call is tried again, and zero bytes become AVERROR_EOF, the answer FFmpeg expects at
// the end.
int readFile(void* opaque, std::uint8_t* buffer, int size) {
  auto* place = static_cast<ReadPlace*>(opaque);
  for (;;) {
    const ssize_t got = ::pread(place->file.get(), buffer, static_cast<std::size_t>(size), place->offset);
    if (got > 0) {
      place->offset += got;
      return static_cast<int>(got);
    }
    if (got == 0) return AVERROR_EOF;
    if (errno != EINTR) return AVERROR(errno);
  }
}

std::int64_t fileSize(int descriptor) {
  struct stat status {};
  return ::fstat(descriptor, &status) == 0 ? status.st_size : AVERROR(errno);
}

// AVSEEK_SIZE asks for the length and moves nothing. AVSEEK_FORCE is only a hint added to whence,
// so it is masked off before the switch.
std::int64_t seekFile(void* opaque, std::int64_t offset, int whence) {
  auto* place = static_cast<ReadPlace*>(opaque);
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
      return fileSize(place->file.get());
    case SEEK_SET:
      break;
    case SEEK_CUR:
      offset += place->offset;
      break;
    case SEEK_END: {
      const std::int64_t size = fileSize(place->file.get());
      if (size < 0) return size;
      offset += size;
      break;
    }
    default:
      return AVERROR(EINVAL);
  }
  // Checked before the offset is stored, so a refused seek leaves the place as it was. A place
  // past the end is accepted; the next read there reports the end.
  if (offset < 0) return AVERROR(EINVAL);
  place->offset = offset;
  return offset;
}

// The file may name other files or addresses (references, playlists): none of them is opened.
int refuseToOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

}  // namespace

// Lives on the heap because the I/O context keeps a pointer to place: moving an FFmpegInput moves
// only the owner, and that address stays good.
struct FFmpegInput::State {
  ReadPlace place;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  // The format context goes first, as it still refers to io. The buffer is freed through io
  // because FFmpeg may have replaced the one it was given, and avio_context_free does not free it.
  ~State() {
    avformat_close_input(&format);
    if (io != nullptr) av_freep(&io->buffer);
    avio_context_free(&io);
  }
};

FFmpegInput::FFmpegInput(std::unique_ptr<State> state) : state_(std::move(state)) {}
FFmpegInput::FFmpegInput(FFmpegInput&&) noexcept = default;
FFmpegInput& FFmpegInput::operator=(FFmpegInput&&) noexcept = default;
FFmpegInput::~FFmpegInput() = default;

AVFormatContext* FFmpegInput::format() const { return state_->format; }

Expected<FFmpegInput, int> FFmpegInput::open(FileDescriptor file, const char* formats, Streams streams) {
  auto state = std::make_unique<State>();
  state->place.file = std::move(file);
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(readBufferBytes));
  if (buffer == nullptr) return unexpected(AVERROR(ENOMEM));
  state->io = avio_alloc_context(buffer, readBufferBytes, 0, &state->place, readFile, nullptr, seekFile);
  // Until the I/O context exists nothing else owns the buffer; from then on State frees both on
  // each early return.
  if (state->io == nullptr) {
    av_free(buffer);
    return unexpected(AVERROR(ENOMEM));
  }
  AVFormatContext* format = avformat_alloc_context();
  if (format == nullptr) return unexpected(AVERROR(ENOMEM));
  format->pb = state->io;
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  format->io_open = refuseToOpen;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "format_whitelist", formats, 0);
  // On failure avformat_open_input frees the context.
  const int opened = avformat_open_input(&format, nullptr, nullptr, &options);
  av_dict_free(&options);
  if (opened < 0) return unexpected(opened);
  state->format = format;
  if (streams == Streams::probed) {
    if (const int probed = avformat_find_stream_info(format, nullptr); probed < 0) return unexpected(probed);
  }
  return FFmpegInput(std::move(state));
}

}  // namespace quorvel
