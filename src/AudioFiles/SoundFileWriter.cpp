/*
 * Builds the header, encodes float frames block by block into a staging buffer, and writes each
 * block at a position worked out from the frames already written. create() writes the header with
 * provisional sizes, write() appends, and finish() goes back to fill in the sizes and closes the
 * file. An open descriptor is the mark of an unfinished writer: write() fails without it and
 * finish() does nothing. The destructor goes through close(), so a writer that is simply dropped
 * still gets its sizes.
 */
#include "AudioFiles/SoundFileWriter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cerrno>
#include <limits>

#include "AudioFiles/ByteFields.h"
#include "AudioFiles/SampleConversion.h"
#include "AudioFiles/SoundFileAccess.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

// The data chunk's size while the length is unknown: "to the end of the file".
constexpr std::uint64_t cafOpenSize = std::numeric_limits<std::uint64_t>::max();

// 'desc' and an open 'data' chunk, samples little endian.
std::vector<std::uint8_t> cafHeader(PCMFormat format, WAVFile::Encoding encoding, std::int64_t& dataSizeOffset) {
  using namespace ByteFields;
  constexpr std::uint32_t isFloatFlag = 1;
  constexpr std::uint32_t isLittleEndianFlag = 2;
  const auto channels = static_cast<std::uint64_t>(format.channelCount);
  const auto sampleBytes = static_cast<std::uint64_t>(WAVFile::bytesPerSample(encoding));
  std::vector<std::uint8_t> bytes;
  appendText(bytes, "caff");
  // File version 1 and no flags. CAF header fields are big endian even though the samples that
  // follow are little endian.
  appendBig(bytes, 1, 2);
  appendBig(bytes, 0, 2);
  appendText(bytes, "desc");
  // The size of the description that follows: 8 bytes of rate and six fields of 4 bytes make 32.
  // It must change if a field is added.
  appendBig(bytes, 32, 8);
  appendBig(bytes, std::bit_cast<std::uint64_t>(format.sampleRate), 8);
  appendText(bytes, "lpcm");
  // Gives 3 for float samples and 2 for integers.
  appendBig(bytes, (encoding == WAVFile::Encoding::float32 ? isFloatFlag : 0) | isLittleEndianFlag, 4);
  // In uncompressed sound a packet is one frame, so this is the frame size: stereo int24 gives 2 *
  // 3 = 6. The next field, 1, is the frames per packet.
  appendBig(bytes, channels * sampleBytes, 4);
  appendBig(bytes, 1, 4);
  appendBig(bytes, channels, 4);
  appendBig(bytes, sampleBytes * 8, 4);
  appendText(bytes, "data");
  // Taken just before the size is appended, so that putSizes() can overwrite it in place. With the
  // fields above it is 56, and the samples start at 68.
  dataSizeOffset = static_cast<std::int64_t>(bytes.size());
  appendBig(bytes, cafOpenSize, 8);
  appendBig(bytes, 0, 4);  // edit count
  return bytes;
}

// Little-endian samples of the encoding, one loop per encoding so that each stays tight.
void encode(const float* samples, std::int64_t count, WAVFile::Encoding encoding, std::uint8_t* out) {
  // Writes the low byte first whatever the machine's own order, and moves `out` along: 0x0102 in
  // two bytes becomes 02 01.
  const auto put = [&](std::uint32_t value, int bytes) {
    for (int index = 0; index < bytes; ++index) *out++ = static_cast<std::uint8_t>(value >> (8 * index));
  };
  switch (encoding) {
    case WAVFile::Encoding::int16:
      for (std::int64_t index = 0; index < count; ++index)
        put(static_cast<std::uint16_t>(int16Sample(samples[index])), 2);
      return;
    case WAVFile::Encoding::int24:
      // Dropping the top byte keeps the two's complement value: -1 is FFFFFFFF and is stored as FF
      // FF FF.
      for (std::int64_t index = 0; index < count; ++index)
        put(static_cast<std::uint32_t>(int24Sample(samples[index])), 3);
      return;
    case WAVFile::Encoding::int32:
      for (std::int64_t index = 0; index < count; ++index) {
        // Worked in double because 2147483647 has no exact float. A sample of 1.0 scales to
        // 2147483648 and is clamped to the largest value that fits.
        const double scaled =
            std::clamp(static_cast<double>(samples[index]) * 2147483648.0, -2147483648.0, 2147483647.0);
        // NaN becomes 0; an infinity has already been clamped to full scale.
        put(static_cast<std::uint32_t>(std::isfinite(scaled) ? static_cast<std::int32_t>(std::lrint(scaled)) : 0), 4);
      }
      return;
    case WAVFile::Encoding::float32:
      // Bits are stored as they are, so values beyond [-1, 1] and NaN survive.
      for (std::int64_t index = 0; index < count; ++index) put(std::bit_cast<std::uint32_t>(samples[index]), 4);
      return;
  }
}

}  // namespace

Expected<SoundFileWriter, AudioFileError> SoundFileWriter::create(const std::filesystem::path& url, PCMFormat format,
                                                                  WAVFile::Encoding encoding,
                                                                  SoundContainer container) {
  WAVFile::HeaderLayout layout;
  if (container == SoundContainer::wav) {
    layout = WAVFile::headerLayout(format, encoding);
  } else {
    layout.bytes = cafHeader(format, encoding, layout.dataSizeOffset);
  }
  auto file = SoundFileAccess::create(url);
  if (!file) return unexpected(AudioFileError::cannotCreateFile(url, systemErrorReason(file.error())));
  if (auto written = SoundFileAccess::writeAt(file->get(), layout.bytes, 0); !written) {
    return unexpected(AudioFileError::cannotCreateFile(url, systemErrorReason(written.error())));
  }
  return SoundFileWriter(url, std::move(*file), encoding, format.channelCount, container, std::move(layout));
}

// bytesPerFrame_ is declared before staging_, and members are initialised in that order, so the
// buffer's size can rest on it. Stereo int16 gives 16384 * 4 = 65536 bytes.
SoundFileWriter::SoundFileWriter(std::filesystem::path url, FileDescriptor file, WAVFile::Encoding encoding,
                                 std::int64_t channelCount, SoundContainer container, WAVFile::HeaderLayout layout)
    : url_(std::move(url)),
      file_(std::move(file)),
      encoding_(encoding),
      channelCount_(channelCount),
      bytesPerFrame_(channelCount * WAVFile::bytesPerSample(encoding)),
      container_(container),
      layout_(std::move(layout)),
      staging_(static_cast<std::size_t>(blockFrames * bytesPerFrame_)) {}

SoundFileWriter::~SoundFileWriter() { close(); }

void SoundFileWriter::close() {
  if (auto finished = finish(); !finished) {
    QuorvelCore::logger("audiofiles")->error("the sound file was not finished: {}", finished.error().reason());
  }
}

Expected<void, AudioFileError> SoundFileWriter::write(const float* interleaved, std::int64_t frameCount) {
  if (!file_.isOpen()) return unexpected(AudioFileError::writerClosed(url_));
  // 40000 frames go out as 16384, 16384 and 7232. A count of zero or less writes nothing and
  // succeeds.
  for (std::int64_t done = 0; done < frameCount;) {
    const std::int64_t frames = std::min(blockFrames, frameCount - done);
    encode(interleaved + done * channelCount_, frames * channelCount_, encoding_, staging_.data());
    // The header's length is where the samples begin. Since the count grows only after a whole
    // block is written, a write after a failure starts again at the failed block and covers any
    // part of it that reached the file.
    const std::int64_t offset = static_cast<std::int64_t>(layout_.bytes.size()) + framesWritten_ * bytesPerFrame_;
    const auto written = SoundFileAccess::writeAt(
        file_.get(), std::span(staging_).first(static_cast<std::size_t>(frames * bytesPerFrame_)), offset);
    if (!written) return unexpected(AudioFileError::writeFailed(url_, systemErrorReason(written.error())));
    framesWritten_ += frames;
    done += frames;
  }
  return {};
}

Expected<void, int> SoundFileWriter::putSizes() {
  const int file = file_.get();
  const auto data = static_cast<std::uint64_t>(framesWritten_ * bytesPerFrame_);
  if (container_ == SoundContainer::caf) {
    std::vector<std::uint8_t> size;
    // A CAF data chunk's size includes the 4-byte edit count: 1000 stereo int16 frames are 4000
    // bytes and give 4004.
    ByteFields::appendBig(size, data + 4, 8);
    return SoundFileAccess::writeAt(file, size, layout_.dataSizeOffset);
  }
  return WAVFile::putSizes(file, layout_, framesWritten_, bytesPerFrame_);
}

Expected<void, AudioFileError> SoundFileWriter::finish() {
  // Lets the destructor run after an explicit finish() without touching the file again.
  if (!file_.isOpen()) return {};
  Expected<void, int> done = putSizes();
  // Closed in every case; some file systems report a failed write only here.
  Expected<void, int> closed = file_.close();
  // The first failure is the one reported; the result of closing counts only when the sizes went
  // in.
  if (done) done = closed;
  if (!done) return unexpected(AudioFileError::writeFailed(url_, systemErrorReason(done.error())));
  return {};
}

}  // namespace quorvel
