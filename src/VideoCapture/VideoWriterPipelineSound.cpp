// The movie writer's two sound tracks: the app's or computer's sound placed at its own times, and the
// microphone laid end to end with silence where it delivers nothing.
#include <algorithm>
#include <cmath>

#include "QuorvelCore/Concurrency/Clocks.h"
#include "QuorvelCore/Product/Logging.h"
#include "VideoCapture/HostNanoseconds.h"
#include "VideoCapture/SampleBufferAudio.h"
#include "VideoCapture/SoundEvidence.h"
#include "VideoCapture/VideoWriterPipeline.h"

namespace quorvel {
namespace {

// Two frames at 48 kHz: a block may start this far inside the sound already written.
constexpr std::int64_t soundTrackOverlap = 2 * nanosecondsPerSecond / 48'000;
// A microphone block this far from the track's end is simply laid at the end. Anything more is put
// right, with silence or by dropping the block, so that the microphone keeps within a few
// milliseconds of the picture and the computer's sound, from the first block and after a resume.
constexpr std::int64_t microphoneTolerance = nanosecondsPerSecond / 500;
// A microphone that delivers nothing is given silence this far behind the newest sample, half a second
// at a time. Its blocks can reach the writer seconds after the pictures of their time, behind a stall
// of the sound server or of its thread on a busy computer, and a block that comes where silence was
// written has to be dropped: the silence keeps to where none can still be on its way.
constexpr std::int64_t microphoneSilenceBehind = 5 * nanosecondsPerSecond;
constexpr std::int64_t microphoneLagBeforeSilence = microphoneSilenceBehind + nanosecondsPerSecond / 2;
constexpr std::int64_t largestSilentBlock = 24'000;
// How long the picture's end waits for the sound heard up to it. Only a track heard within that time
// before the end is waited for: a quiet app's or one that quit never catches up.
constexpr std::int64_t soundAtEndPatience = nanosecondsPerSecond;

}  // namespace

void VideoWriterPipeline::captureDidOutputAudio(const CapturedAudio& audio) {
  requireSampleQueue();
  const auto* sound = dynamic_cast<const SampleBufferAudio*>(&audio);
  if (sound == nullptr || !sound->sampleBuffer()) return;
  if ((!recordsSound_ && !detectsProtectedContent_) || !acceptsSamples_) return;
  const SoundSampleBuffer& buffer = *sound->sampleBuffer();
  const auto captureTime = hostNanoseconds(buffer.presentationTime);
  if (!captureTime) return;
  const EarlySound::Block block{sound->sampleBuffer(), *captureTime};
  if (!sessionStart_) {
    if (isPaused_) return;
    const double seconds = preSessionSeconds(block.time);
    const SoundEvidence evidence = soundEvidence(buffer);
    preSessionMonitor_->addAudio(seconds, evidence.seconds, evidence.audible);
    checkPreSession(seconds);
    earlySound_.keep(block);
    return;
  }
  const auto write = [this, &block](std::int64_t time, SoundSpan span) { writeSound(block.sound, time, span); };
  placeSound(MovieTrack::sound, block, earlySound_, write);
}

std::optional<VideoWriterPipeline::PictureStop> VideoWriterPipeline::pictureStop() const {
  if (endAt_) return PictureStop{*endAt_, offset_};
  if (pausedAt_) return PictureStop{*pausedAt_, pausedOffset_};
  return std::nullopt;
}

template <class Write>
void VideoWriterPipeline::placeSound(MovieTrack track, const EarlySound::Block& block, EarlySound& waiting,
                                     Write write) {
  const std::int64_t heardUntil = block.time + nanosecondsOfSeconds(block.sound->seconds());
  if (const auto stop = pictureStop(); stop && block.time - stop->offset < stop->at) {
    write(block.time - stop->offset, SoundSpan{*sessionStart_, stop->at});
  } else if (isPaused_ && !endAt_) {
    // A sound server may hand sound over ahead of its time, as a sink's monitor does: what comes while
    // paused may still be heard after the resume.
    waiting.keep(block);
  } else if (!isPaused_ && !endAt_ && !(resumePending_ && heardUntil <= resumedAt_)) {
    if (resumePending_) applyResume(block.time, true);
    write(block.time - offset_, SoundSpan{pausedAt_.value_or(*sessionStart_), std::nullopt});
  }
  soundHeardUntil(track, heardUntil - offset_);
}

void VideoWriterPipeline::writeSound(std::shared_ptr<const SoundSampleBuffer> sound, std::int64_t time,
                                     SoundSpan span) {
  // Of a block heard from just before the movie's start or its resume, the part from there on.
  if (time < span.from) {
    const std::int64_t before = std::llround(secondsOfNanoseconds(span.from - time) * sound->sampleRate);
    const std::int64_t heard = hostNanoseconds(sound->presentationTime).value_or(time);
    sound = std::make_shared<const SoundSampleBuffer>(
        sound->framesFrom(before, captureTimeOfNanoseconds(heard + span.from - time)));
    if (sound->frameCount < 1) return;
    time = span.from;
  }
  if (span.until && time + nanosecondsOfSeconds(sound->seconds()) > *span.until) {
    sound = std::make_shared<const SoundSampleBuffer>(
        sound->framesBefore(std::llround(secondsOfNanoseconds(*span.until - time) * sound->sampleRate)));
    if (sound->frameCount < 1) return;
  }
  const SoundSampleBuffer& buffer = *sound;
  const SoundEvidence evidence = soundEvidence(buffer);
  if (lastAudioEnd_ && time < *lastAudioEnd_ - soundTrackOverlap) {
    ++statisticsSoFar_.audioChunksDropped;
    return;
  }
  const double seconds = sessionSeconds(time);
  monitor_.addAudio(seconds, evidence.seconds, evidence.audible);
  if (recordsSound_) {
    if (!buffer.isReadablePCM() || !encoding_->isReady(MovieTrack::sound)) {
      ++statisticsSoFar_.audioChunksDropped;
    } else if (!encoding_->appendSound(MovieTrack::sound, std::move(sound), time)) {
      reportWriterFailure();
      return;
    } else {
      ++statisticsSoFar_.audioChunksWritten;
      lastAudioEnd_ = time + nanosecondsOfSeconds(evidence.seconds);
    }
  }
  fillMicrophoneSilence(time);
  repeatStill(time);
  checkProtectedContent(seconds);
}

void VideoWriterPipeline::captureDidOutputMicrophone(const CapturedAudio& audio) {
  requireSampleQueue();
  const auto* sound = dynamic_cast<const SampleBufferAudio*>(&audio);
  if (sound == nullptr || !sound->sampleBuffer()) return;
  if (!recordsMicrophone_ || !acceptsSamples_) return;
  const auto captureTime = hostNanoseconds(sound->sampleBuffer()->presentationTime);
  if (!captureTime) return;
  const EarlySound::Block block{sound->sampleBuffer(), *captureTime};
  if (!sessionStart_) {
    if (!isPaused_) earlyMicrophone_.keep(block);
    return;
  }
  const auto write = [this, &block](std::int64_t time, SoundSpan span) { writeMicrophone(*block.sound, time, span); };
  placeSound(MovieTrack::microphone, block, earlyMicrophone_, write);
}

void VideoWriterPipeline::writeMicrophone(const SoundSampleBuffer& sound, std::int64_t time, SoundSpan span) {
  // Of a block heard from just before the movie's start or its resume, the samples from there on.
  std::int64_t before = 0;
  if (time < span.from) {
    if (time + nanosecondsOfSeconds(sound.seconds()) <= span.from) return;
    before = std::llround(secondsOfNanoseconds(span.from - time) * MicrophoneSound::sampleRate);
    time = span.from;
  }
  const std::int64_t end = microphoneEnd().value_or(*sessionStart_);
  if (time < end - microphoneTolerance || !encoding_->isReady(MovieTrack::microphone)) {
    ++statisticsSoFar_.microphoneChunksDropped;
    return;
  }
  auto samples = microphoneSound_.convert(sound);
  if (!samples) {
    ++statisticsSoFar_.microphoneChunksDropped;
    return;
  }
  *samples = samples->subspan(std::min(static_cast<std::size_t>(before), samples->size()));
  if (time - end > microphoneTolerance && !appendSilence(time)) return;
  ++statisticsSoFar_.microphoneChunksWritten;
  const std::int64_t at = microphoneEnd().value_or(*sessionStart_);
  if (span.until) {
    const std::int64_t room = std::llround(secondsOfNanoseconds(*span.until - at) * MicrophoneSound::sampleRate);
    *samples = samples->first(
        static_cast<std::size_t>(std::clamp<std::int64_t>(room, 0, static_cast<std::int64_t>(samples->size()))));
  }
  if (samples->empty()) return;
  const auto count = static_cast<std::int64_t>(samples->size());
  auto block = MicrophoneSound::sampleBuffer(*samples, count, at);
  if (!block) return;
  if (!encoding_->appendSound(MovieTrack::microphone, std::move(*block), at)) {
    reportWriterFailure();
    return;
  }
  statisticsSoFar_.microphoneSeconds += static_cast<double>(count) / MicrophoneSound::sampleRate;
  microphoneFrames_ = microphoneFrames_.value_or(0) + count;
  repeatStill(time);
}

void VideoWriterPipeline::writeWaitingSound(std::int64_t since) {
  const SoundSpan span{pausedAt_.value_or(*sessionStart_), std::nullopt};
  for (const EarlySound::Block& block : earlyMicrophone_.takeEndingAfter(since)) {
    if (!acceptsSamples_) return;
    writeMicrophone(*block.sound, block.time - offset_, span);
  }
  for (EarlySound::Block& block : earlySound_.takeEndingAfter(since)) {
    if (!acceptsSamples_) return;
    writeSound(std::move(block.sound), block.time - offset_, span);
  }
}

void VideoWriterPipeline::fillMicrophoneSilence(std::int64_t time) {
  if (!recordsMicrophone_ || !sessionStart_ || !acceptsSamples_) return;
  const std::int64_t end = microphoneEnd().value_or(*sessionStart_);
  if (time - end <= microphoneLagBeforeSilence || !encoding_->isReady(MovieTrack::microphone)) return;
  if (!saidMicrophoneIsQuiet_) {
    saidMicrophoneIsQuiet_ = true;
    QuorvelCore::logger("video")->info("the microphone delivers nothing: its track goes on with silence");
  }
  appendSilence(time - microphoneSilenceBehind);
}

bool VideoWriterPipeline::appendSilence(std::int64_t until) {
  const std::int64_t from = microphoneEnd().value_or(*sessionStart_);
  const std::int64_t span = until - from;
  std::int64_t remaining =
      (span * MicrophoneSound::sampleRate + (span >= 0 ? 1 : -1) * nanosecondsPerSecond / 2) / nanosecondsPerSecond;
  while (remaining > 0) {
    const std::int64_t count = std::min(remaining, largestSilentBlock);
    const std::int64_t at = microphoneEnd().value_or(*sessionStart_);
    auto block = MicrophoneSound::sampleBuffer(std::nullopt, count, at);
    if (!block) return true;
    if (!encoding_->appendSound(MovieTrack::microphone, std::move(*block), at)) {
      reportWriterFailure();
      return false;
    }
    microphoneFrames_ = microphoneFrames_.value_or(0) + count;
    remaining -= count;
  }
  return true;
}

Task<void> VideoWriterPipeline::endPicture() {
  sampleQueue_->sync([this] {
    if (isPaused_ || resumePending_) {
      endAt_ = pausedAt_;
    } else {
      endAt_ = writtenEnd();
      // A frame the encoding had no room for is still written at the end, for its time.
      if (endAt_ && lastFrameTime_) endAt_ = std::max(*endAt_, *lastFrameTime_ + frameDuration_);
    }
    if (!acceptsSamples_ || !endAt_) return;
    const auto behind = [this](std::optional<std::int64_t> trackEnd) {
      return trackEnd.has_value() && trackEnd < endAt_ && trackEnd > *endAt_ - soundAtEndPatience;
    };
    awaitsSound_ = recordsSound_ && behind(lastAudioEnd_);
    awaitsMicrophone_ = recordsMicrophone_ && behind(microphoneEnd());
  });
  auto waiting = [this](Continuation<void> done) {
    sampleQueue_->async([this, done] {
      soundAtEnd_ = done;
      if (!awaitsSound_ && !awaitsMicrophone_) return stopWaitingForSound();
      sampleQueue_->asyncAfter(HostClock::now() + std::chrono::nanoseconds(soundAtEndPatience),
                               [this] { stopWaitingForSound(); });
    });
  };
  co_await withContinuation<void>(waiting);
}

void VideoWriterPipeline::soundHeardUntil(MovieTrack track, std::int64_t end) {
  if (!endAt_ || end < *endAt_) return;
  (track == MovieTrack::sound ? awaitsSound_ : awaitsMicrophone_) = false;
  if (!awaitsSound_ && !awaitsMicrophone_) stopWaitingForSound();
}

void VideoWriterPipeline::stopWaitingForSound() {
  if (!soundAtEnd_) return;
  const Continuation<void> waiting = std::move(*soundAtEnd_);
  soundAtEnd_.reset();
  waiting.resume();
}

}  // namespace quorvel
