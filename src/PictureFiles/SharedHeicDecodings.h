#pragma once
// Decodings of HEIC library pictures shared by every reader of one version of a file: the first reader to
// ask starts one, readers that ask while it runs wait for its picture instead of decoding the file again,
// and it is stopped once no reader waits for it any more. A decoding awaits its turn holding no thread,
// then waits for its child on threads of its own, one for each turn, so that no thread of a shared pool
// ever waits for a child, and no picture waits for one behind the decodings.
#include <functional>
#include <stop_token>

#include "PictureFiles/BoundedHeicDecoder.h"
#include "PictureFiles/LibraryPictureFile.h"
#include "PictureFiles/UnreadablePictures.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"
#include "Understanding/Pictures/PixelImage.h"

namespace quorvel::SharedHeicDecodings {

using Decoded = Expected<PixelImage, LibraryPictureFile::Failure>;
// The decoding itself, within its turn; stopped through the running task's stop token.
using Decode = std::function<Decoded(const BoundedHeicDecoder::Turn& turn)>;

// The picture of the decoding of `version` under way, else of one started with `decode`; awaited without
// holding a thread, `stopped` once the awaiting task is cancelled, for the last of the decoding's readers
// once the decoding it stopped has ended.
Task<Decoded> picture(UnreadablePictures::FileVersion version, Decode decode);
// The same, waited for on the calling thread; `stopped` once `stop` is requested.
Decoded waitForPicture(UnreadablePictures::FileVersion version, Decode decode, const std::stop_token& stop);

}  // namespace quorvel::SharedHeicDecodings
