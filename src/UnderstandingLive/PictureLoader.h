#pragma once
// Turns what a text recogniser is asked to read into pixels: a picture in memory as it is (its bytes
// are shared, not copied), a picture file decoded whole as every library picture is (LibraryPictureFile):
// PNG, JPEG and HEIC told apart by their first bytes, refused beyond PictureLimits, a HEIC file refused
// once not decoded again while unchanged. Partly transparent pictures are laid onto white.
#include "QuorvelCore/Expected.h"
#include "Understanding/Pictures/PixelImage.h"
#include "Understanding/Text/RecognitionImage.h"
#include "Understanding/UnderstandingError.h"

namespace quorvel::PictureLoader {

// `unreadable` for pixels that are not valid and for a file that cannot be opened or decoded;
// `cancelled` when the decoding ended before it told anything of the file (the task was cancelled, the
// decoding met its clock, or the decoder could not run), so that the reading is tried again later.
Expected<PixelImage, UnderstandingError> picture(const RecognitionImage& image);

}  // namespace quorvel::PictureLoader
