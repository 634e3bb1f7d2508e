#pragma once
// A picture file from the library folders, opened, read and decoded the one way every reader of them
// takes: opened as an untrusted file, read within PictureLimits, its format told by its first bytes, a
// HEIC file decoded by the bounded decoder in the decoding that every reader of the same version of the
// file shares (SharedHeicDecodings), stopped once no reader waits for it. A HEIC file refused for what it
// holds is remembered while it stays unchanged (UnreadablePictures), so that no reader decodes it again,
// since its decoding may have cost half a minute; once it changes it is read again. A decoding stopped by
// its readers or by the clock, or one whose decoder could not run, tells nothing of the file: it is not
// remembered, and its readers may try again later.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <stop_token>
#include <string>

#include "PictureFiles/BoundedHeicDecoder.h"
#include "PictureFiles/UnreadablePictures.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/FileDescriptor.h"
#include "Understanding/Pictures/PixelImage.h"

namespace quorvel {

class LibraryPictureFile {
 public:
  enum class Failure {
    // Missing, not a plain file, beyond the limits, no picture, or remembered as none while unchanged.
    unreadable,
    // Its decoding ended before it told anything of the file: stopped by its readers or by the clock, or
    // its decoder could not run.
    stopped,
  };

  static Expected<LibraryPictureFile, Failure> open(const std::filesystem::path& path);
  // The whole picture of the file, opaque; a HEIC file's decoding waited for on the calling thread until
  // `stop` is requested.
  static Expected<PixelImage, Failure> picture(const std::filesystem::path& path, std::stop_token stop);

  // Told by its first bytes: its decoding runs in a bounded child, and may take a while.
  bool isHeic() const;
  Expected<std::string, Failure> bytes() const;
  // This file's `bytes` decoded opaque, `longerSideAtLeast` as PictureDecoders::decode takes it; a HEIC
  // file's whole picture from the decoding its readers share, which reads the file itself, waited for on
  // the calling thread until `stop` is requested.
  Expected<PixelImage, Failure> decode(std::span<const std::uint8_t> bytes, std::int64_t longerSideAtLeast,
                                       std::stop_token stop) const;
  // This HEIC file's whole picture, opaque, awaited without holding a thread or the file; `stopped` once
  // the awaiting task is cancelled.
  Task<Expected<PixelImage, Failure>> heicPicture() const;

 private:
  LibraryPictureFile(FileDescriptor file, std::filesystem::path path, UnreadablePictures::FileVersion version)
      : file_(std::move(file)), path_(std::move(path)), version_(version) {}

  // This HEIC file's decoding, as the decoding its readers share runs it.
  std::function<Expected<PixelImage, Failure>(const BoundedHeicDecoder::Turn&)> heicDecoding() const;
  // Whatever the file at this path holds when a decoding's turn has come, opened anew, since its readers
  // did not hold it open while they waited.
  static Expected<PixelImage, Failure> decodedWithin(const BoundedHeicDecoder::Turn& turn,
                                                     const std::filesystem::path& path);

  FileDescriptor file_;
  std::filesystem::path path_;
  UnreadablePictures::FileVersion version_;
};

}  // namespace quorvel
