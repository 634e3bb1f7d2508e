/*
 * Walks the chunks of a RIFF/WAVE file, lays out and completes headers for new files, and reads
 * sample frames back. When reading, the chunk walk supplies the positions, opening picks the
 * format and data chunks from them, and both kinds of read go through one byte reader that moves a
 * shared frame position. When writing, a header is first laid out with the sizes of a file without
 * frames, and the offsets remembered with it are used later to put in the final sizes.
 */
#include "AudioFiles/WAVFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "AudioFiles/ByteFields.h"
#include "AudioFiles/SoundFileAccess.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel::WAVFile {
namespace {

constexpr std::uint16_t integerPCM = 1;
constexpr std::uint16_t floatPCM = 3;
constexpr std::uint64_t largest32 = std::numeric_limits<std::uint32_t>::max();
constexpr const char* notWAV = "it is not a WAV file this tool can read.";

bool tagIs(const std::uint8_t* bytes, std::string_view tag) {
  return std::equal(tag.begin(), tag.end(), bytes,
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// Only these four pairs of tag and bit depth are readable; 8-bit integers or 64-bit floats, for
// instance, give none, and opening then refuses the file.
std::optional<Encoding> encodingOf(std::uint64_t formatTag, std::uint64_t bits) {
  if (formatTag == integerPCM && bits == 16) return Encoding::int16;
  if (formatTag == integerPCM && bits == 24) return Encoding::int24;
  if (formatTag == integerPCM && bits == 32) return Encoding::int32;
  if (formatTag == floatPCM && bits == 32) return Encoding::float32;
  return std::nullopt;
}

float sampleAt(const std::uint8_t* bytes, Encoding encoding) {
  switch (encoding) {
    case Encoding::int16:
      return static_cast<float>(static_cast<std::int16_t>(ByteFields::little(bytes, 2))) / 32768.0F;
    case Encoding::int24: {
      // Shifted into the top of 32 bits so that the sign comes along.
      const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(ByteFields::little(bytes, 3)) << 8);
      // The shift left the low byte zero, so the division is exact: the bytes 00 00 80 become
      // -2147483648, then -8388608, then -1.0.
      return static_cast<float>(value / 256) / 8388608.0F;
    }
    case Encoding::int32:
      return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(ByteFields::little(bytes, 4))) /
                                2147483648.0);
    case Encoding::float32:
      return std::bit_cast<float>(static_cast<std::uint32_t>(ByteFields::little(bytes, 4)));
  }
  return 0;
}

}  // namespace

int bytesPerSample(Encoding encoding) {
  switch (encoding) {
    case Encoding::int16:
      return 2;
    case Encoding::int24:
      return 3;
    case Encoding::int32:
    case Encoding::float32:
      return 4;
  }
  return 4;
}

Expected<std::vector<Chunk>, AudioFileError> chunks(const std::filesystem::path& file) {
  auto opened = SoundFileAccess::openForReading(file);
  if (!opened) return unexpected(opened.error());
  const int descriptor = opened->get();
  const auto fileLength = SoundFileAccess::length(descriptor);
  if (!fileLength) return unexpected(AudioFileError::readFailed(file, systemErrorReason(fileLength.error())));
  const std::int64_t length = *fileLength;
  std::array<std::uint8_t, 12> start{};
  const auto got = SoundFileAccess::readAt(descriptor, start, 0);
  if (!got) return unexpected(AudioFileError::readFailed(file, systemErrorReason(got.error())));
  // A file shorter than 12 bytes is refused here too. The size in bytes 4 to 7 is not compared
  // with the file.
  if (*got != start.size() || !tagIs(start.data(), "RIFF") || !tagIs(start.data() + 8, "WAVE")) {
    return unexpected(AudioFileError::cannotOpenFile(file, notWAV));
  }
  std::vector<Chunk> found;
  // Every step moves on by at least the 8-byte chunk header, so the walk always ends.
  for (std::int64_t position = 12; position + 8 <= length;) {
    std::array<std::uint8_t, 8> header{};
    const auto read = SoundFileAccess::readAt(descriptor, header, position);
    if (!read) return unexpected(AudioFileError::readFailed(file, systemErrorReason(read.error())));
    if (*read < header.size()) break;
    const auto declared = static_cast<std::int64_t>(ByteFields::little(header.data() + 4, 4));
    const std::int64_t remaining = length - position - 8;
    // The largest value means an unknown length, even when the file goes on past it; a size that
    // overshoots the file is cut to what is there. With 100 bytes left, a declared 400 gives 100.
    const bool runsToEnd = declared == static_cast<std::int64_t>(largest32) || declared > remaining;
    const std::int64_t size = runsToEnd ? remaining : declared;
    found.push_back({UnicodeText::repairedUtf8(std::string_view(reinterpret_cast<const char*>(header.data()), 4)),
                     position, size, runsToEnd});
    if (runsToEnd) break;
    // An odd body is followed by a pad byte that its size leaves out: a chunk at 12 with a 5-byte
    // body puts the next header at 12 + 8 + 5 + 1 = 26.
    position += 8 + size + (size & 1);
  }
  return found;
}

HeaderLayout headerLayout(PCMFormat format, Encoding encoding) {
  using namespace ByteFields;
  const bool isFloat = encoding == Encoding::float32;
  const auto channels = static_cast<std::uint64_t>(std::clamp<std::int64_t>(format.channelCount, 0, 65535));
  const auto rate =
      static_cast<std::uint64_t>(std::clamp(std::lround(format.sampleRate), 0L, static_cast<long>(largest32)));
  const auto sampleBytes = static_cast<std::uint64_t>(bytesPerSample(encoding));
  HeaderLayout layout;
  std::vector<std::uint8_t>& bytes = layout.bytes;
  appendText(bytes, "RIFF");
  appendLittle(bytes, 0, 4);
  appendText(bytes, "WAVE");
  appendText(bytes, "fmt ");
  // The two extra bytes for float are the zero extension size appended below.
  appendLittle(bytes, isFloat ? 18 : 16, 4);
  appendLittle(bytes, isFloat ? floatPCM : integerPCM, 2);
  appendLittle(bytes, channels, 2);
  appendLittle(bytes, rate, 4);
  // The byte rate, 48000 * 2 * 2 = 192000 for 16-bit stereo, saturates instead of wrapping in its
  // 32-bit field.
  appendLittle(bytes, std::min(rate * channels * sampleBytes, largest32), 4);
  appendLittle(bytes, channels * sampleBytes, 2);
  appendLittle(bytes, sampleBytes * 8, 2);
  if (isFloat) {
    appendLittle(bytes, 0, 2);
    appendText(bytes, "fact");
    appendLittle(bytes, 4, 4);
    // Taken before the field is appended, so it points at the field's first byte: 12 + 8 + 18 + 8
    // = 46.
    layout.factOffset = static_cast<std::int64_t>(bytes.size());
    appendLittle(bytes, 0, 4);
  }
  appendText(bytes, "data");
  layout.dataSizeOffset = static_cast<std::int64_t>(bytes.size());
  appendLittle(bytes, 0, 4);
  // The sizes of a file without frames, so that the header alone is a whole file.
  const std::uint64_t riffSize = bytes.size() - 8;
  // The RIFF size leaves out its own tag and field, so a 44-byte header states 36 and the 58-byte
  // float header 50.
  for (std::size_t index = 0; index < 4; ++index) bytes[4 + index] = static_cast<std::uint8_t>(riffSize >> (8 * index));
  return layout;
}

// Five mono 24-bit frames after a 44-byte header give 15 data bytes and a pad byte: the data size
// stays 15, while the RIFF size counts the pad, 15 + 1 + 44 - 8 = 52. Negative frame counts or
// frame sizes count as 0.
SizeFields sizeFields(std::int64_t headerBytes, std::int64_t frames, std::int64_t bytesPerFrame) {
  const auto lowered = [](std::uint64_t value) { return static_cast<std::uint32_t>(std::min(value, largest32)); };
  const auto count = static_cast<std::uint64_t>(std::max<std::int64_t>(frames, 0));
  const auto frameBytes = static_cast<std::uint64_t>(std::max<std::int64_t>(bytesPerFrame, 0));
  // Past this many frames every size saturates, whatever the multiplication would give.
  const std::uint64_t data = frameBytes == 0 ? 0 : std::min(count, (largest32 + 1) / frameBytes + 1) * frameBytes;
  const bool padded = data % 2 == 1;
  return {lowered(data + (padded ? 1 : 0) + static_cast<std::uint64_t>(headerBytes) - 8), lowered(data), lowered(count),
          padded};
}

// Expects the header to be at the start of the file already and fills in only its sizes. The first
// failed write ends the work and leaves the fields after it as they were.
Expected<void, int> putSizes(int file, const HeaderLayout& layout, std::int64_t frames, std::int64_t bytesPerFrame) {
  const auto headerBytes = static_cast<std::int64_t>(layout.bytes.size());
  const SizeFields sizes = sizeFields(headerBytes, frames, bytesPerFrame);
  const auto put = [&](std::uint32_t value, std::int64_t offset) {
    std::vector<std::uint8_t> bytes;
    ByteFields::appendLittle(bytes, value, 4);
    return SoundFileAccess::writeAt(file, bytes, offset);
  };
  if (sizes.padded) {
    const std::uint8_t pad = 0;
    // The pad goes right behind the last sample, at 44 + 5 * 3 = 59 for five mono 24-bit frames.
    if (auto written = SoundFileAccess::writeAt(file, std::span(&pad, 1), headerBytes + frames * bytesPerFrame);
        !written) {
      return written;
    }
  }
  if (auto written = put(sizes.dataSize, layout.dataSizeOffset); !written) return written;
  if (layout.factOffset) {
    if (auto written = put(sizes.frameCount, *layout.factOffset); !written) return written;
  }
  return put(sizes.riffSize, 4);
}

// A data chunk seen before a readable format chunk is passed over; the first one after it settles
// the result. Of several readable format chunks, the last before the data counts.
Expected<Reader, AudioFileError> Reader::open(const std::filesystem::path& file) {
  const auto listed = chunks(file);
  if (!listed) return unexpected(listed.error());
  auto opened = SoundFileAccess::openForReading(file);
  if (!opened) return unexpected(opened.error());
  std::optional<Header> header;
  for (const Chunk& chunk : *listed) {
    if (chunk.id == "fmt " && chunk.size >= 16) {
      std::array<std::uint8_t, 16> body{};
      const auto read = SoundFileAccess::readAt(opened->get(), body, chunk.bodyOffset());
      if (!read) return unexpected(AudioFileError::readFailed(file, systemErrorReason(read.error())));
      const auto encoding = encodingOf(ByteFields::little(body.data(), 2), ByteFields::little(body.data() + 14, 2));
      const auto channels = static_cast<std::int64_t>(ByteFields::little(body.data() + 2, 2));
      const auto rate = static_cast<double>(ByteFields::little(body.data() + 4, 4));
      const auto blockAlign = static_cast<std::int64_t>(ByteFields::little(body.data() + 12, 2));
      // The frame size must be exactly channels times sample bytes, so 24-bit stereo needs 6, and
      // 24-bit samples kept in 4-byte slots are refused. Refusing zero channels also keeps the
      // later divisions by the frame size valid. Leaving the loop ends in the error below, without
      // trying a later format chunk.
      if (!encoding || channels == 0 || rate == 0 || blockAlign != channels * bytesPerSample(*encoding)) break;
      header = Header{{rate, channels}, *encoding, 0, 0};
    } else if (chunk.id == "data" && header) {
      header->dataOffset = chunk.bodyOffset();
      header->dataByteCount = chunk.size;
      // No bytes declared: a writer that never finished, whose samples run to the end of the file.
      if (chunk.size == 0) {
        const auto length = SoundFileAccess::length(opened->get());
        if (!length) return unexpected(AudioFileError::readFailed(file, systemErrorReason(length.error())));
        header->dataByteCount = std::max<std::int64_t>(*length - chunk.bodyOffset(), 0);
      }
      return Reader(file, *header, std::move(*opened));
    }
  }
  return unexpected(AudioFileError::cannotOpenFile(file, notWAV));
}

std::int64_t Reader::frameCount() const {
  // A cut-off last frame is dropped: 10 bytes of 4-byte frames count as 2.
  return header_.dataByteCount / (header_.format.channelCount * bytesPerSample(header_.encoding));
}

// Both reads share this and the position it moves, so mixing them carries on from the same frame.
// After an error the position is unchanged.
Expected<std::int64_t, AudioFileError> Reader::readBytes(std::span<std::uint8_t> bytes) {
  const std::int64_t frameBytes = header_.format.channelCount * bytesPerSample(header_.encoding);
  const std::int64_t frames = std::min(static_cast<std::int64_t>(bytes.size()) / frameBytes, frameCount() - nextFrame_);
  // A span too small for one frame gives 0 as well, just like the end of the data.
  if (frames <= 0) return 0;
  const auto read = SoundFileAccess::readAt(file_.get(), bytes.first(static_cast<std::size_t>(frames * frameBytes)),
                                            header_.dataOffset + nextFrame_ * frameBytes);
  if (!read) return unexpected(AudioFileError::readFailed(url_, systemErrorReason(read.error())));
  // A frame read only in part is not counted, so the next call starts at its first byte again.
  const std::int64_t got = static_cast<std::int64_t>(*read) / frameBytes;
  nextFrame_ += got;
  return got;
}

Expected<std::int64_t, AudioFileError> Reader::read(std::span<float> samples) {
  const std::int64_t channels = header_.format.channelCount;
  const int sampleBytes = bytesPerSample(header_.encoding);
  // Dividing first rounds down to whole frames: 5 floats for a stereo file make room for 2 frames,
  // and the fifth is left untouched.
  std::vector<std::uint8_t> bytes(samples.size() / static_cast<std::size_t>(channels) *
                                  static_cast<std::size_t>(channels * sampleBytes));
  const auto frames = readBytes(bytes);
  if (!frames) return frames;
  for (std::int64_t index = 0; index < *frames * channels; ++index) {
    samples[static_cast<std::size_t>(index)] = sampleAt(bytes.data() + index * sampleBytes, header_.encoding);
  }
  return frames;
}

Expected<std::int64_t, AudioFileError> Reader::read(std::span<std::int16_t> samples) {
  // Refused before anything is read, so the frame position stays where it was.
  if (header_.encoding != Encoding::int16) return unexpected(AudioFileError::cannotOpenFile(url_, notWAV));
  const std::int64_t channels = header_.format.channelCount;
  std::vector<std::uint8_t> bytes(samples.size() / static_cast<std::size_t>(channels) *
                                  static_cast<std::size_t>(channels * 2));
  const auto frames = readBytes(bytes);
  if (!frames) return frames;
  for (std::int64_t index = 0; index < *frames * channels; ++index) {
    samples[static_cast<std::size_t>(index)] =
        static_cast<std::int16_t>(ByteFields::little(bytes.data() + index * 2, 2));
  }
  return frames;
}

}  // namespace quorvel::WAVFile
