/*
 * Opens picture files and turns them into pixels by two routes. HEIC goes through
 * SharedHeicDecodings under the file's version, with a function that opens and reads the file
 * again when its turn comes; other formats are decoded directly from the bytes. A version the HEIC
 * decoder refuses is remembered in UnreadablePictures, which open consults before anything is read
 * for decoding.
 */
#include "PictureFiles/LibraryPictureFile.h"

#include <optional>
#include <utility>

#include "PictureFiles/PictureDecoders.h"
#include "PictureFiles/PictureLimits.h"
#include "PictureFiles/SharedHeicDecodings.h"
#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Files/BoundedFileRead.h"
#include "QuorvelCore/Files/UntrustedFile.h"

namespace quorvel {
namespace {

// A view into the string, which must outlive every use of the span.
std::span<const std::uint8_t> asBytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A picture in a format this process decodes itself.
Expected<PixelImage, LibraryPictureFile::Failure> decodedHere(std::span<const std::uint8_t> bytes,
                                                              std::int64_t longerSideAtLeast) {
  std::optional<PixelImage> decoded = PictureDecoders::decode(bytes, longerSideAtLeast);
  if (!decoded) return unexpected(LibraryPictureFile::Failure::unreadable);
  return std::move(*decoded);
}

}  // namespace

Expected<LibraryPictureFile, LibraryPictureFile::Failure> LibraryPictureFile::open(const std::filesystem::path& path) {
  Expected<FileDescriptor, PosixError> opened = UntrustedFile::open(path);
  if (!opened) return unexpected(Failure::unreadable);
  // Taken from the open descriptor, not the path, so it describes the very file that will be read
  // even if the path is replaced meanwhile.
  const std::optional<UnreadablePictures::FileVersion> version = UnreadablePictures::versionOf(opened->get());
  if (!version || UnreadablePictures::known(*version)) return unexpected(Failure::unreadable);
  return LibraryPictureFile(std::move(*opened), path, *version);
}

Expected<PixelImage, LibraryPictureFile::Failure> LibraryPictureFile::picture(const std::filesystem::path& path,
                                                                              std::stop_token stop) {
  const Expected<LibraryPictureFile, Failure> file = open(path);
  if (!file) return unexpected(file.error());
  // Its decoding reads it once its turn has come: nothing of it is held while it waits.
  if (file->isHeic()) return SharedHeicDecodings::waitForPicture(file->version_, file->heicDecoding(), stop);
  const Expected<std::string, Failure> read = file->bytes();
  if (!read) return unexpected(read.error());
  return decodedHere(asBytes(*read), 0);
}

// A failed read counts as not HEIC; picture then goes on to read the whole file, and that read
// decides the failure it reports.
bool LibraryPictureFile::isHeic() const {
  // As much as the format's test looks at.
  const Expected<std::string, int> head = BoundedFileRead::readRange(file_, 0, 4096);
  return head && PictureDecoders::formatOf(asBytes(*head)) == PictureDecoders::Format::heic;
}

Expected<std::string, LibraryPictureFile::Failure> LibraryPictureFile::bytes() const {
  Expected<std::string, int> read = BoundedFileRead::readFrom(file_, 0, PictureLimits::largestFileBytes);
  if (!read) return unexpected(Failure::unreadable);
  return std::move(*read);
}

// For HEIC the bytes given serve only to tell the format: the decoding reads the file again from
// its path, and longerSideAtLeast has no effect on it.
Expected<PixelImage, LibraryPictureFile::Failure> LibraryPictureFile::decode(std::span<const std::uint8_t> bytes,
                                                                             std::int64_t longerSideAtLeast,
                                                                             std::stop_token stop) const {
  if (PictureDecoders::formatOf(bytes) != PictureDecoders::Format::heic) return decodedHere(bytes, longerSideAtLeast);
  return SharedHeicDecodings::waitForPicture(version_, heicDecoding(), stop);
}

// The same shared decoding that picture waits for, handed out as a task instead of blocking the
// caller.
Task<Expected<PixelImage, LibraryPictureFile::Failure>> LibraryPictureFile::heicPicture() const {
  return SharedHeicDecodings::picture(version_, heicDecoding());
}

std::function<Expected<PixelImage, LibraryPictureFile::Failure>(const BoundedHeicDecoder::Turn&)>
LibraryPictureFile::heicDecoding() const {
  // Captures a copy of the path, not this object or its descriptor, so the function can outlive
  // the LibraryPictureFile and keeps no file open while it waits.
  return [path = path_](const BoundedHeicDecoder::Turn& turn) { return decodedWithin(turn, path); };
}

// Runs once the decoder's turn is held. Opening by path again repeats the check for known
// unreadable versions, so a file refused while this one waited is not decoded a second time.
Expected<PixelImage, LibraryPictureFile::Failure> LibraryPictureFile::decodedWithin(
    const BoundedHeicDecoder::Turn& turn, const std::filesystem::path& path) {
  const Expected<LibraryPictureFile, Failure> file = open(path);
  if (!file) return unexpected(file.error());
  const Expected<std::string, Failure> read = file->bytes();
  if (!read) return unexpected(read.error());
  const std::span<const std::uint8_t> bytes = asBytes(*read);
  // Rewritten in another format while it waited.
  if (PictureDecoders::formatOf(bytes) != PictureDecoders::Format::heic) return decodedHere(bytes, 0);
  BoundedHeicDecoder::Outcome outcome =
      BoundedHeicDecoder::decode(turn, bytes, false, BoundedHeicDecoder::standardBounds(), currentStopToken());
  if (outcome.picture) return std::move(outcome.picture->pixels);
  // Only an ending that blames the file itself may mark it unreadable. Any other, such as a stop,
  // is reported as stopped and leaves the file free to be tried again.
  if (!BoundedHeicDecoder::refusesTheFile(outcome.ending)) return unexpected(Failure::stopped);
  // Uses the version of the file just opened, not the one the decoding was requested under: if the
  // file was rewritten during the wait, the refusal belongs to the new contents.
  UnreadablePictures::remember(file->version_);
  return unexpected(Failure::unreadable);
}

}  // namespace quorvel
