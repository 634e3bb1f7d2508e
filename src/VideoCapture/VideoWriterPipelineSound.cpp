// The movie writer's two sound tracks: the app's or computer's sound placed at its own times, and the
// microphone laid end to end with silence where it delivers nothing.
#include <algorithm>
#include <cmath>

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

}  // namespace

void VideoWriterPipeline::captureDidOutputAudio(const CapturedAudio& audio) {
  requireSampleQueue();
  const auto* sound = dynamic_cast<const SampleBufferAudio*>(&audio);
  if (sound == nullptr || !sound->sampleBuffer()) return;
  if ((!recordsSound_ && !detectsProtectedContent_) || !acceptsSamples_ || isPaused_) return;
  const SoundSampleBuffer& buffer = *sound->sampleBuffer();
  const auto captureTime = hostNanoseconds(buffer.presentationTime);
  if (!captureTime) return;
  if (resumePending_) applyResume(*captureTime, true);
  if (!sessionStart_) {
    const double seconds = preSessionSeconds(*captureTime);
    const SoundEvidence evidence = soundEvidence(buffer);
    preSessionMonitor_->addAudio(seconds, evidence.seconds, evidence.audible);
    checkPreSession(seconds);
    earlySound_.keep({sound->sampleBuffer(), *captureTime});
    return;
  }
  writeSound(sound->sampleBuffer(), *captureTime - offset_);
}

void VideoWriterPipeline::writeSound(std::shared_ptr<const SoundSampleBuffer> sound, std::int64_t time) {
  // Of a block heard from just before the movie's start, the part from the start on.
  if (time < *sessionStart_) {
    const std::int64_t before = std::llround(secondsOfNanoseconds(*sessionStart_ - time) * sound->sampleRate);
    sound = std::make_shared<const SoundSampleBuffer>(
        sound->framesFrom(before, captureTimeOfNanoseconds(*sessionStart_ + offset_)));
    if (sound->frameCount < 1) return;
    time = *sessionStart_;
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
  if (!recordsMicrophone_ || !acceptsSamples_ || isPaused_) return;
  const auto captureTime = hostNanoseconds(sound->sampleBuffer()->presentationTime);
  if (!captureTime) return;
  if (resumePending_) applyResume(*captureTime, true);
  if (!sessionStart_) {
    earlyMicrophone_.keep({sound->sampleBuffer(), *captureTime});
    return;
  }
  writeMicrophone(*sound->sampleBuffer(), *captureTime - offset_);
}

void VideoWriterPipeline::writeMicrophone(const SoundSampleBuffer& sound, std::int64_t time) {
  // Of a block heard from just before the movie's start, the samples from the start on.
  std::int64_t before = 0;
  if (time < *sessionStart_) {
    if (time + nanosecondsOfSeconds(sound.seconds()) <= *sessionStart_) return;
    before = std::llround(secondsOfNanoseconds(*sessionStart_ - time) * MicrophoneSound::sampleRate);
    time = *sessionStart_;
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
  if (samples->empty()) return;
  const std::int64_t at = microphoneEnd().value_or(*sessionStart_);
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

void VideoWriterPipeline::writeEarlySound() {
  for (const EarlySound::Block& block : earlyMicrophone_.takeEndingAfter(*sessionStart_)) {
    if (!acceptsSamples_) return;
    writeMicrophone(*block.sound, block.time);
  }
  for (EarlySound::Block& block : earlySound_.takeEndingAfter(*sessionStart_)) {
    if (!acceptsSamples_) return;
    writeSound(std::move(block.sound), block.time);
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

}  // namespace quorvel
