#include "UnderstandingLive/WavReader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <limits>
#include <string>
#include <string_view>

#include "QuorvelCore/UntrustedFile.h"

namespace quorvel {
namespace {

constexpr std::uint32_t saturatedSize = std::numeric_limits<std::uint32_t>::max();

std::uint32_t numberAt(const std::uint8_t* bytes, int width) {
  std::uint32_t value = 0;
  for (int index = width - 1; index >= 0; --index) {
    value = (value << 8) | bytes[index];
  }
  return value;
}

bool tagAt(const std::uint8_t* bytes, std::string_view tag) {
  return std::equal(tag.begin(), tag.end(), bytes,
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// Reads exactly `size` bytes unless the file ends first; gives how many were read, -1 on an error.
ssize_t readFully(int descriptor, void* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t count = ::read(descriptor, static_cast<char*>(buffer) + done, size - done);
    if (count == 0) {
      break;
    }
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return -1;
    }
    done += static_cast<std::size_t>(count);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

std::string WavReadError::reason() const {
  if (kind == Kind::readFailed) {
    return "The sound file could not be read (error " + std::to_string(errorNumber) + ").";
  }
  return "The file is not a 16-bit mono PCM WAV file.";
}

Expected<WavReader, WavReadError> WavReader::open(const std::filesystem::path& path) {
  const WavReadError notWav{WavReadError::Kind::notWav, 0};
  auto opened = UntrustedFile::open(path);
  struct stat status {};
  if (!opened || ::fstat(opened->get(), &status) != 0) {
    return unexpected(notWav);
  }
  FileDescriptor file = std::move(*opened);
  std::array<std::uint8_t, 12> riff{};
  if (readFully(file.get(), riff.data(), riff.size()) != static_cast<ssize_t>(riff.size()) ||
      !tagAt(riff.data(), "RIFF") || !tagAt(riff.data() + 8, "WAVE")) {
    return unexpected(notWav);
  }
  std::int64_t sampleRate = 0;
  // Chunks up to the data: the format must come first and say 16-bit integer PCM, one channel.
  for (;;) {
    std::array<std::uint8_t, 8> chunk{};
    if (readFully(file.get(), chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) {
      return unexpected(notWav);
    }
    const std::uint32_t size = numberAt(chunk.data() + 4, 4);
    if (tagAt(chunk.data(), "data")) {
      if (sampleRate == 0) {
        return unexpected(notWav);
      }
      const off_t here = ::lseek(file.get(), 0, SEEK_CUR);
      const auto available = static_cast<std::uint64_t>(std::max<off_t>(status.st_size - here, 0));
      const bool trusted = size != 0 && size != saturatedSize && size <= available;
      return WavReader(std::move(file), sampleRate, trusted ? size : available);
    }
    if (tagAt(chunk.data(), "fmt ")) {
      std::array<std::uint8_t, 16> format{};
      if (size < format.size() ||
          readFully(file.get(), format.data(), format.size()) != static_cast<ssize_t>(format.size())) {
        return unexpected(notWav);
      }
      const bool pcm = numberAt(format.data(), 2) == 1;
      const bool mono = numberAt(format.data() + 2, 2) == 1;
      const bool sixteenBits = numberAt(format.data() + 14, 2) == 16;
      sampleRate = numberAt(format.data() + 4, 4);
      if (!pcm || !mono || !sixteenBits || sampleRate == 0) {
        return unexpected(notWav);
      }
      // Chunks are padded to an even size.
      const off_t rest = static_cast<off_t>(size - format.size() + (size & 1));
      if (::lseek(file.get(), rest, SEEK_CUR) < 0) {
        return unexpected(notWav);
      }
      continue;
    }
    if (::lseek(file.get(), static_cast<off_t>(size) + (size & 1), SEEK_CUR) < 0) {
      return unexpected(notWav);
    }
  }
}

Expected<std::size_t, WavReadError> WavReader::read(std::span<std::int16_t> samples) {
  const std::size_t wanted = std::min<std::uint64_t>(samples.size_bytes(), remainingBytes_ & ~std::uint64_t{1});
  const ssize_t count = readFully(file_.get(), samples.data(), wanted);
  if (count < 0) {
    return unexpected(WavReadError{WavReadError::Kind::readFailed, errno});
  }
  remainingBytes_ -= static_cast<std::uint64_t>(count);
  const std::size_t read = static_cast<std::size_t>(count) / 2;
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t index = 0; index < read; ++index) {
      samples[index] = static_cast<std::int16_t>(std::byteswap(static_cast<std::uint16_t>(samples[index])));
    }
  }
  return read;
}

}  // namespace quorvel
