#pragma once
// A picture file from the library folders, opened, read and decoded the one way every reader of them
// takes: opened as an untrusted file, read within PictureLimits, its format told by its first bytes, a
// HEIC file decoded by the bounded decoder under its reader's stop. A HEIC file refused for what it holds
// is remembered while it stays unchanged (UnreadablePictures), so that no reader decodes it again, since
// its decoding may have cost half a minute; once it changes it is read again. Two readers of one file
// decode it one after the other, the second only when the first did not find it unreadable. A decoding
// stopped by its reader or by the clock, or one whose decoder could not run, tells nothing of the file:
// it is not remembered, and its reader may try again later.
#include <cstdint>
#include <filesystem>
#include <span>
#include <stop_token>
#include <string>

#include "PictureFiles/BoundedHeicDecoder.h"
#include "PictureFiles/UnreadablePictures.h"
#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/FileDescriptor.h"
#include "Understanding/Pictures/PixelImage.h"

namespace quorvel {

class LibraryPictureFile {
 public:
  enum class Failure {
    // Missing, not a plain file, beyond the limits, no picture, or remembered as none while unchanged.
    unreadable,
    // Its decoding ended before it told anything of the file: stopped by its reader or by the clock, or
    // its decoder could not run.
    stopped,
  };

  static Expected<LibraryPictureFile, Failure> open(const std::filesystem::path& path);
  // The whole picture of the file, opaque, its decoding stopped by `stop`.
  static Expected<PixelImage, Failure> picture(const std::filesystem::path& path, std::stop_token stop);

  // Told by its first bytes: its decoding waits for one of the bounded decoder's turns.
  bool isHeic() const;
  Expected<std::string, Failure> bytes() const;
  // This file's `bytes` decoded opaque, `longerSideAtLeast` as PictureDecoders::decode takes it; a HEIC
  // file within `turn` where one is given, else after waiting for one.
  Expected<PixelImage, Failure> decode(std::span<const std::uint8_t> bytes, std::int64_t longerSideAtLeast,
                                       std::stop_token stop, const BoundedHeicDecoder::Turn* turn = nullptr) const;

 private:
  LibraryPictureFile(FileDescriptor file, UnreadablePictures::FileVersion version)
      : file_(std::move(file)), version_(version) {}

  FileDescriptor file_;
  UnreadablePictures::FileVersion version_;
};

}  // namespace quorvel
