/*
 * Passes each call to the encoding it owns and returns that one's answer, adding no state; calls
 * the wrapped encoding makes on itself do not come back through here, so an override is seen only
 * by callers of this object.
 */
#include "VideoCapture/Doubles/ForwardingMovieEncoding.h"

namespace quorvel {

void ForwardingMovieEncoding::startSession(std::int64_t at) { encoding_->startSession(at); }

bool ForwardingMovieEncoding::isReady(MovieTrack track) const { return encoding_->isReady(track); }

bool ForwardingMovieEncoding::appendPicture(FrameReference picture, std::int64_t at) {
  return encoding_->appendPicture(std::move(picture), at);
}

bool ForwardingMovieEncoding::appendSound(MovieTrack track, std::shared_ptr<const SoundSampleBuffer> sound,
                                          std::int64_t at) {
  return encoding_->appendSound(track, std::move(sound), at);
}

void ForwardingMovieEncoding::endSession(std::int64_t at) { encoding_->endSession(at); }

// Not a coroutine itself: the wrapped encoding's task is handed on as it is.
Task<std::optional<std::string>> ForwardingMovieEncoding::finish() { return encoding_->finish(); }

void ForwardingMovieEncoding::cancel() { encoding_->cancel(); }

std::optional<std::string> ForwardingMovieEncoding::failure() const { return encoding_->failure(); }

std::string ForwardingMovieEncoding::name() const { return encoding_->name(); }

}  // namespace quorvel
