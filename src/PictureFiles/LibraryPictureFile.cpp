#include "PictureFiles/LibraryPictureFile.h"

#include <optional>
#include <utility>

#include "PictureFiles/PictureDecoders.h"
#include "PictureFiles/PictureLimits.h"
#include "QuorvelCore/Files/BoundedFileRead.h"
#include "QuorvelCore/Files/UntrustedFile.h"

namespace quorvel {
namespace {

std::span<const std::uint8_t> asBytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

Expected<LibraryPictureFile, LibraryPictureFile::Failure> LibraryPictureFile::open(const std::filesystem::path& path) {
  Expected<FileDescriptor, PosixError> opened = UntrustedFile::open(path);
  if (!opened) return unexpected(Failure::unreadable);
  const std::optional<UnreadablePictures::FileVersion> version = UnreadablePictures::versionOf(opened->get());
  if (!version || UnreadablePictures::known(*version)) return unexpected(Failure::unreadable);
  return LibraryPictureFile(std::move(*opened), *version);
}

Expected<PixelImage, LibraryPictureFile::Failure> LibraryPictureFile::picture(const std::filesystem::path& path,
                                                                              std::stop_token stop) {
  const Expected<LibraryPictureFile, Failure> file = open(path);
  if (!file) return unexpected(file.error());
  const Expected<std::string, Failure> read = file->bytes();
  if (!read) return unexpected(read.error());
  return file->decode(asBytes(*read), 0, std::move(stop));
}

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

Expected<PixelImage, LibraryPictureFile::Failure> LibraryPictureFile::decode(
    std::span<const std::uint8_t> bytes, std::int64_t longerSideAtLeast, std::stop_token stop,
    const BoundedHeicDecoder::Turn* turn) const {
  if (PictureDecoders::formatOf(bytes) != PictureDecoders::Format::heic) {
    std::optional<PixelImage> decoded = PictureDecoders::decode(bytes, longerSideAtLeast);
    if (!decoded) return unexpected(Failure::unreadable);
    return std::move(*decoded);
  }
  std::optional<BoundedHeicDecoder::Turn> taken;
  if (!turn) {
    taken = BoundedHeicDecoder::waitForTurn(stop);
    if (!taken) return unexpected(Failure::stopped);
    turn = &*taken;
  }
  // Waited for within a turn, never before one: whoever decodes the file then holds a turn too, and
  // ends without waiting for anything.
  const std::optional<UnreadablePictures::Decoding> decoding = UnreadablePictures::beginDecoding(version_, stop);
  if (!decoding) return unexpected(Failure::stopped);
  if (UnreadablePictures::known(version_)) return unexpected(Failure::unreadable);
  BoundedHeicDecoder::Outcome outcome =
      BoundedHeicDecoder::decode(*turn, bytes, false, BoundedHeicDecoder::standardBounds(), std::move(stop));
  if (outcome.picture) return std::move(outcome.picture->pixels);
  if (!BoundedHeicDecoder::refusesTheFile(outcome.ending)) return unexpected(Failure::stopped);
  UnreadablePictures::remember(version_);
  return unexpected(Failure::unreadable);
}

}  // namespace quorvel
