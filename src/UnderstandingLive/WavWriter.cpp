#include "UnderstandingLive/WavWriter.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <string_view>
#include <vector>

#include "UnderstandingLive/WavHeader.h"

namespace quorvel {
namespace {

constexpr std::size_t silenceBlockSize = 65536;

std::string_view bytesOf(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

Expected<WavWriter, int> WavWriter::create(const std::filesystem::path& path, std::int64_t sampleRate,
                                           std::uint64_t keptFree) {
  // Unlinking first removes a file or link of someone else's making; O_EXCL then refuses whatever
  // reappears there in between instead of writing through it.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return unexpected(errno);
  }
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file.isOpen()) {
    return unexpected(errno);
  }
  if (auto written = file.writeAll(bytesOf(wavHeader(0, sampleRate))); !written) {
    return unexpected(written.error());
  }
  return WavWriter(std::move(file), sampleRate, keptFree);
}

Expected<void, int> WavWriter::appendSamples(std::span<const std::int16_t> samples) {
  Expected<void, int> written = checkRoom(samples.size_bytes());
  if (!written) {
    return written;
  }
  if constexpr (std::endian::native == std::endian::little) {
    written = file_.writeAll({reinterpret_cast<const char*>(samples.data()), samples.size_bytes()});
  } else {
    std::vector<char> bytes;
    bytes.reserve(samples.size_bytes());
    for (std::int16_t sample : samples) {
      const auto bits = static_cast<std::uint16_t>(sample);
      bytes.push_back(static_cast<char>(bits & 0xFF));
      bytes.push_back(static_cast<char>(bits >> 8));
    }
    written = file_.writeAll({bytes.data(), bytes.size()});
  }
  if (written) {
    frames_ += static_cast<std::int64_t>(samples.size());
  }
  return written;
}

Expected<void, int> WavWriter::appendSilence(std::int64_t frames) {
  static const std::vector<char> zeros(silenceBlockSize, 0);
  auto remaining = static_cast<std::uint64_t>(std::max<std::int64_t>(frames, 0)) * 2;
  if (auto room = checkRoom(remaining); !room) {
    return room;
  }
  while (remaining > 0) {
    const std::size_t piece = std::min<std::uint64_t>(remaining, silenceBlockSize);
    if (auto written = file_.writeAll({zeros.data(), piece}); !written) {
      return written;
    }
    remaining -= piece;
  }
  frames_ += std::max<std::int64_t>(frames, 0);
  return {};
}

Expected<void, int> WavWriter::finish() {
  const auto header = wavHeader(frames_, sampleRate_);
  const ssize_t written = ::pwrite(file_.get(), header.data(), header.size(), 0);
  if (written < 0) {
    return unexpected(errno);
  }
  if (static_cast<std::size_t>(written) != header.size()) {
    return unexpected(EIO);
  }
  // Some file systems report a failed write only when the file is closed.
  return file_.close();
}

Expected<void, int> WavWriter::checkRoom(std::uint64_t bytes) const {
  if (bytes == 0) {
    return {};
  }
  struct statvfs volume {};
  if (::fstatvfs(file_.get(), &volume) != 0) {
    return unexpected(errno);
  }
  const auto available = static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
  if (available < keptFree_ || available - keptFree_ < bytes) {
    return unexpected(ENOSPC);
  }
  return {};
}

}  // namespace quorvel
