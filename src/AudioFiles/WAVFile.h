#pragma once
// RIFF/WAVE files byte by byte: the chunk walk, the header this system writes for each sample
// encoding, and a frame reader. Every number in the file is little endian.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "AudioFiles/AudioFileError.h"
#include "AudioFiles/PCMFormat.h"
#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/FileDescriptor.h"

namespace quorvel::WAVFile {

struct Chunk {
  // The four identifier bytes as UTF-8, invalid bytes replaced ("fmt " keeps its blank).
  std::string id;
  std::int64_t offset = 0;
  // The declared size, or what is left of the file when the chunk runs to its end.
  std::int64_t size = 0;
  bool runsToEnd = false;

  std::int64_t bodyOffset() const { return offset + 8; }
  bool operator==(const Chunk&) const = default;
};

// The chunks after the 12-byte file start, in file order. A chunk cut short ends the list with
// `runsToEnd`; a chunk header cut short ends it silently.
Expected<std::vector<Chunk>, AudioFileError> chunks(const std::filesystem::path& file);

enum class Encoding { int16, int24, int32, float32 };

int bytesPerSample(Encoding encoding);

struct Header {
  PCMFormat format{};
  Encoding encoding = Encoding::int16;
  std::int64_t dataOffset = 0;
  std::int64_t dataByteCount = 0;

  bool operator==(const Header&) const = default;
};

struct HeaderLayout {
  // Everything before the first sample byte, as written at offset 0.
  std::vector<std::uint8_t> bytes;
  // File offsets of the data chunk's size and of the fact chunk's frame count.
  std::int64_t dataSizeOffset = 0;
  std::optional<std::int64_t> factOffset;
};

// Integer encodings: a 16-byte format chunk and the data chunk (the 16-bit mono header is the classic
// 44-byte one). Float: an 18-byte format chunk, a fact chunk with the frame count, the data chunk.
// The sizes are those of a file without frames until the writer finishes.
HeaderLayout headerLayout(PCMFormat format, Encoding encoding);

// The size fields that make a header agree with `frames` whole frames of sample data following it
// directly: each lowered to 2^32 - 1 when larger; the data is padded to an even length.
struct SizeFields {
  std::uint32_t riffSize = 0;
  std::uint32_t dataSize = 0;
  std::uint32_t frameCount = 0;
  bool padded = false;

  bool operator==(const SizeFields&) const = default;
};
SizeFields sizeFields(std::int64_t headerBytes, std::int64_t frames, std::int64_t bytesPerFrame);

// Writes the pad byte after the data when one is due, then the size fields of `layout`, into an open
// file. Gives the errno of a failed write.
Expected<void, int> putSizes(int file, const HeaderLayout& layout, std::int64_t frames, std::int64_t bytesPerFrame);

// Reads frames of a file in any of the four encodings from the front, as 32-bit floats (integers
// scaled into [-1, 1)). The data chunk's size is trusted only as far as the file reaches, and a data
// chunk that declares no bytes (its writer never finished) runs to the end of the file.
class Reader {
 public:
  // `cannotOpenFile` unless the file is a regular one (not a link) holding a format chunk this
  // system can read before its data chunk.
  static Expected<Reader, AudioFileError> open(const std::filesystem::path& file);

  const Header& header() const { return header_; }
  std::int64_t frameCount() const;
  // Fills whole frames at the front of `samples`; gives the frames read, 0 at the end.
  Expected<std::int64_t, AudioFileError> read(std::span<float> samples);
  // The same without conversion, for 16-bit files only (`cannotOpenFile` otherwise).
  Expected<std::int64_t, AudioFileError> read(std::span<std::int16_t> samples);

 private:
  Reader(std::filesystem::path url, Header header, FileDescriptor file)
      : url_(std::move(url)), header_(header), file_(std::move(file)) {}
  Expected<std::int64_t, AudioFileError> readBytes(std::span<std::uint8_t> bytes);

  std::filesystem::path url_;
  Header header_;
  std::int64_t nextFrame_ = 0;
  FileDescriptor file_;
};

}  // namespace quorvel::WAVFile
