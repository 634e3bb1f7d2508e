/*
 * Creates the file with a provisional header, adds sample bytes behind it, and at the end puts the
 * sizes into that header. The position of each write is worked out from frames_, so the count and
 * the file contents move together. Samples and silence both ask checkRoom first and then go
 * through append. finish comes last, because it closes the descriptor the other calls write to.
 */
#include "UnderstandingLive/WavWriter.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <vector>

#include "AudioFiles/SoundFileAccess.h"

namespace quorvel {
namespace {

constexpr std::size_t silenceBlockSize = 65536;
constexpr std::int64_t bytesPerFrame = 2;

}  // namespace

Expected<WavWriter, int> WavWriter::create(const std::filesystem::path& path, std::int64_t sampleRate,
                                           std::uint64_t keptFree) {
  auto file = SoundFileAccess::create(path, 0600);
  if (!file) return unexpected(file.error());
  WAVFile::HeaderLayout layout = WAVFile::headerLayout({static_cast<double>(sampleRate), 1}, WAVFile::Encoding::int16);
  if (auto written = SoundFileAccess::writeAt(file->get(), layout.bytes, 0); !written) {
    return unexpected(written.error());
  }
  return WavWriter(std::move(*file), std::move(layout), keptFree);
}

Expected<void, int> WavWriter::append(std::span<const std::uint8_t> bytes) {
  // The next piece starts right behind the header and the frames already there: with a 44-byte
  // header and 1000 frames that is byte 44 + 1000 * 2 = 2044.
  const auto offset = static_cast<std::int64_t>(layout_.bytes.size()) + frames_ * bytesPerFrame;
  if (auto written = SoundFileAccess::writeAt(file_.get(), bytes, offset); !written) return written;
  // The count grows only after the write succeeded, so a failed piece is not counted and a later
  // append starts at the same offset again.
  frames_ += static_cast<std::int64_t>(bytes.size()) / bytesPerFrame;
  return {};
}

Expected<void, int> WavWriter::appendSamples(std::span<const std::int16_t> samples) {
  if (auto room = checkRoom(samples.size_bytes()); !room) return room;
  if constexpr (std::endian::native == std::endian::little) {
    return append({reinterpret_cast<const std::uint8_t*>(samples.data()), samples.size_bytes()});
  }
  // On a big endian machine each sample is split by hand, low byte first: 0x1234 becomes 0x34,
  // 0x12.
  std::vector<std::uint8_t> bytes;
  bytes.reserve(samples.size_bytes());
  for (std::int16_t sample : samples) {
    const auto bits = static_cast<std::uint16_t>(sample);
    bytes.push_back(static_cast<std::uint8_t>(bits & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(bits >> 8));
  }
  return append(bytes);
}

Expected<void, int> WavWriter::appendSilence(std::int64_t frames) {
  static const std::vector<std::uint8_t> zeros(silenceBlockSize, 0);
  auto remaining = static_cast<std::uint64_t>(std::max<std::int64_t>(frames, 0)) * bytesPerFrame;
  // Room is asked for the whole silence at once, so a length that does not fit is refused before
  // its first piece.
  if (auto room = checkRoom(remaining); !room) return room;
  while (remaining > 0) {
    const std::size_t piece = std::min<std::uint64_t>(remaining, silenceBlockSize);
    if (auto written = append(std::span(zeros).first(piece)); !written) return written;
    remaining -= piece;
  }
  return {};
}

Expected<void, int> WavWriter::finish() {
  if (auto sizes = WAVFile::putSizes(file_.get(), layout_, frames_, bytesPerFrame); !sizes) return sizes;
  // Some file systems report a failed write only when the file is closed.
  return file_.close();
}

Expected<void, int> WavWriter::checkRoom(std::uint64_t bytes) const {
  if (bytes == 0) return {};
  struct statvfs volume {};
  if (::fstatvfs(file_.get(), &volume) != 0) return unexpected(errno);
  const auto available = static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
  // The first test keeps the unsigned subtraction from wrapping below 0. With 65 MiB available and
  // 64 MiB kept free, 1 MiB passes and one byte more gives ENOSPC.
  if (available < keptFree_ || available - keptFree_ < bytes) return unexpected(ENOSPC);
  return {};
}

}  // namespace quorvel
