#pragma once
// Turns what a text recogniser is asked to read into pixels: a picture in memory as it is (its bytes
// are shared, not copied), a picture file decoded whole. PNG, JPEG and HEIC files are told apart by
// their first bytes; the file is opened as an untrusted one (UntrustedFile) and refused beyond
// PictureLimits. Partly transparent pictures are laid onto white.
#include "QuorvelCore/Expected.h"
#include "Understanding/Pictures/PixelImage.h"
#include "Understanding/Text/RecognitionImage.h"
#include "Understanding/UnderstandingError.h"

namespace quorvel::PictureLoader {

// `unreadable` for pixels that are not valid and for a file that cannot be opened or decoded.
Expected<PixelImage, UnderstandingError> picture(const RecognitionImage& image);

}  // namespace quorvel::PictureLoader
