#include "Understanding/Text/ScreenTextReader.h"

#include <optional>
#include <utility>

#include "QuorvelCore/Concurrency/Cancellation.h"
#include "Understanding/Pictures/FrameSignature.h"
#include "Understanding/Text/ShownTextAssembler.h"

namespace quorvel {
namespace {

// Lets a frame exactly `recogniseAtMostEvery` after the last read one, give or take rounding, be read.
constexpr double tooSoonMargin = 0.000001;

// The working state of one scan.
struct ScanState {
  ScreenTextSampling sampling;
  ScreenTextScan scan;
  // Of the last frame whose text was read.
  std::optional<FrameSignature> lastSignature;
  std::optional<double> lastRecognition;
  ShownTextAssembler assembler;
};

Task<Expected<void, UnderstandingError>> handleFrame(ScanState& state, TextRecognising& recogniser, MovieFrame frame) {
  if (isCancelled()) co_return unexpected(UnderstandingError::cancelled());
  std::optional<FrameSignature> signature = FrameSignature::make(frame.image, FrameSignature::blockSize);
  if (!signature) co_return unexpected(UnderstandingError::unreadable());
  ++state.scan.framesChecked;

  // Compared with the last frame read, not the previous frame, so that slow changes add up.
  if (state.lastSignature && signature->largestBlockChange(*state.lastSignature) <= state.sampling.unchangedThreshold) {
    ++state.scan.framesUnchanged;
    state.assembler.extendOpen(frame.time);
    co_return {};
  }
  if (state.lastRecognition &&
      frame.time - *state.lastRecognition < state.sampling.recogniseAtMostEvery - tooSoonMargin) {
    ++state.scan.framesTooSoon;
    co_return {};
  }

  const double time = frame.time;
  Expected<RecognisedText, UnderstandingError> text =
      co_await recogniser.recogniseText(RecognitionImage::pixels(std::move(frame.image)));
  if (!text) co_return unexpected(text.error());
  ++state.scan.framesRecognised;
  state.lastSignature = std::move(signature);
  state.lastRecognition = time;
  state.assembler.take(*text, time);
  co_return {};
}

}  // namespace

ScreenTextReader::ScreenTextReader(std::shared_ptr<MovieFrameReading> frames,
                                   std::shared_ptr<TextRecognising> recogniser, ScreenTextSampling sampling)
    : frames_(std::move(frames)), recogniser_(std::move(recogniser)), sampling_(sampling) {}

Task<Expected<OnScreenText, UnderstandingError>> ScreenTextReader::readScreenText(std::filesystem::path ofMovieAt) {
  Expected<ScreenTextScan, UnderstandingError> scanned = co_await scan(std::move(ofMovieAt));
  if (!scanned) co_return unexpected(scanned.error());
  co_return std::move(scanned->text);
}

Task<Expected<ScreenTextScan, UnderstandingError>> ScreenTextReader::scan(std::filesystem::path movieAt) {
  const std::shared_ptr<MovieFrameReading> frames = frames_;
  const std::shared_ptr<TextRecognising> recogniser = recogniser_;
  ScanState state;
  state.sampling = sampling_;
  // Named rather than converted inside the co_await: g++ 12 destroys such a converted temporary twice.
  MovieFrameReading::Visitor visit = [&state, recogniser](MovieFrame frame) {
    return handleFrame(state, *recogniser, std::move(frame));
  };
  Expected<void, UnderstandingError> read =
      co_await frames->readFrames(std::move(movieAt), state.sampling.checkEvery, std::move(visit));
  if (!read) co_return unexpected(read.error());
  state.scan.text.lines = state.assembler.lines();
  co_return std::move(state.scan);
}

}  // namespace quorvel
