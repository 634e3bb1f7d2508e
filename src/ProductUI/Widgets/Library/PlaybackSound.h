#pragma once
// The sound output of a movie player. None when the computer has no sound output: Qt's FFmpeg back end
// would write to the device it could not open and crash, so the movie plays silent instead.
#include <memory>

class QAudioOutput;

namespace quorvel {

std::unique_ptr<QAudioOutput> playbackSound();

}  // namespace quorvel
