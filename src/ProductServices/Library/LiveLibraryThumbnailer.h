#pragma once
// The library's thumbnails read from the items' files: a screenshot's or GIF's picture, a series'
// cover picture, a recording's frame near its first second. Pictures are read as every library picture
// is (LibraryPictureFile), which remembers the HEIC files found unreadable; no cache of its own beyond
// that, and never a markup. Decoding runs on the user-initiated pool, but for a HEIC picture's: its
// thumbnail awaits that holding no thread of the pool, as it may take a while, and hands its place
// among the cache's loads on meanwhile; the decoding ends once no task waits for it.
#include "ProductUI/Thumbnails/LibraryThumbnailing.h"

namespace quorvel {

class LiveLibraryThumbnailer final : public LibraryThumbnailing {
 public:
  // None for a file that is missing or cannot be read as a picture or movie.
  Task<std::optional<LibraryThumbnail>> thumbnail(LibraryItem item, std::int64_t maxPixelSize,
                                                  LibraryLoadingPlace place = {}) override;

  // The picture of an image file, its longer side at most `maxPixelSize` (at least 1); a HEIC file's
  // decoding is waited for on the calling thread.
  static std::optional<QImage> picture(const std::filesystem::path& file, std::int64_t maxPixelSize);
  // A frame of a movie near min(duration / 2, 1) seconds, else its first, fitted likewise.
  static std::optional<QImage> movieFrame(const std::filesystem::path& file, std::optional<double> duration,
                                          std::int64_t maxPixelSize);
  // Where a recording's frame is asked for.
  static double frameSecond(std::optional<double> duration);
};

}  // namespace quorvel
