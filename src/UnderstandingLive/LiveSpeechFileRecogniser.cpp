#include "UnderstandingLive/LiveSpeechFileRecogniser.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/Priority.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "UnderstandingLive/DecoderWord.h"
#include "UnderstandingLive/WavReader.h"

namespace quorvel {
namespace {

using Recognition = Expected<SpeechFileRecognition, UnderstandingError>;

// The decoder gives no code of its own when it cannot be made or refuses the sound.
constexpr std::int64_t decoderFailure = EIO;
constexpr std::int64_t modelSampleRate = 16000;
// A quarter of a second of sound per piece: cancellation is noticed between pieces.
constexpr std::size_t pieceFrames = 4000;

struct ConfigFree {
  void operator()(cmd_ln_t* config) const { cmd_ln_free_r(config); }
};
struct DecoderFree {
  void operator()(ps_decoder_t* decoder) const { ps_free(decoder); }
};

void silenceDecoderLog() {
  static std::once_flag once;
  std::call_once(once, [] { err_set_logfp(nullptr); });
}

// Segment frames count from the start of the stream, so they are times in the file already.
void collectWords(ps_decoder_t* decoder, double frameRate, std::vector<TimedTextRun>& runs) {
  for (ps_seg_t* segment = ps_seg_iter(decoder); segment != nullptr; segment = ps_seg_next(segment)) {
    const std::string_view word = spokenWord(ps_seg_word(segment));
    if (word.empty()) {
      continue;
    }
    int firstFrame = 0;
    int lastFrame = 0;
    ps_seg_frames(segment, &firstFrame, &lastFrame);
    runs.push_back(TimedTextRun{std::string(word), firstFrame / frameRate, (lastFrame - firstFrame + 1) / frameRate});
  }
}

Recognition recogniseNow(const SpeechModel& model, const std::filesystem::path& file) {
  auto reader = WavReader::open(file);
  if (!reader || reader->sampleRate() != modelSampleRate) {
    return unexpected(UnderstandingError::unreadable());
  }
  silenceDecoderLog();
  std::unique_ptr<cmd_ln_t, ConfigFree> config(
      cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", model.acousticModel().c_str(), "-lm", model.languageModel().c_str(),
                  "-dict", model.dictionary().c_str(), nullptr));
  std::unique_ptr<ps_decoder_t, DecoderFree> decoder(config ? ps_init(config.get()) : nullptr);
  if (!decoder) {
    // The model may have gone since it was checked.
    if (!model.isInstalled()) {
      return TranscriptionUnavailable::assetNotInstalled;
    }
    return unexpected(UnderstandingError::failed(decoderFailure));
  }
  const double frameRate = cmd_ln_int32_r(config.get(), "-frate");
  if (ps_start_stream(decoder.get()) < 0 || ps_start_utt(decoder.get()) < 0) {
    return unexpected(UnderstandingError::failed(decoderFailure));
  }

  std::vector<TimedTextRun> runs;
  std::vector<std::int16_t> piece(pieceFrames);
  bool heardSpeech = false;
  for (;;) {
    if (isCancelled()) {
      return unexpected(UnderstandingError::cancelled());
    }
    const auto count = reader->read(piece);
    if (!count) {
      return unexpected(UnderstandingError::failed(count.error().errorNumber));
    }
    if (*count == 0) {
      break;
    }
    if (ps_process_raw(decoder.get(), piece.data(), *count, FALSE, FALSE) < 0) {
      return unexpected(UnderstandingError::failed(decoderFailure));
    }
    // An utterance ends where the speech stops, which keeps the decoder's search small.
    if (ps_get_in_speech(decoder.get()) != 0) {
      heardSpeech = true;
    } else if (heardSpeech) {
      heardSpeech = false;
      if (ps_end_utt(decoder.get()) < 0) {
        return unexpected(UnderstandingError::failed(decoderFailure));
      }
      collectWords(decoder.get(), frameRate, runs);
      if (ps_start_utt(decoder.get()) < 0) {
        return unexpected(UnderstandingError::failed(decoderFailure));
      }
    }
  }
  if (ps_end_utt(decoder.get()) < 0) {
    return unexpected(UnderstandingError::failed(decoderFailure));
  }
  collectWords(decoder.get(), frameRate, runs);
  return RecognisedSpeech{std::move(runs), std::string(SpeechModel::language)};
}

}  // namespace

Task<SpeechAssetState> LiveSpeechFileRecogniser::assetState(std::string forLanguage) {
  co_return model_.state(forLanguage);
}

Task<Recognition> LiveSpeechFileRecogniser::recognise(std::filesystem::path audioFileAt, std::string language) {
  if (const auto reason = unavailable(model_.state(language))) {
    co_return *reason;
  }
  auto work = [this, &audioFileAt] { return recogniseNow(model_, audioFileAt); };
  co_return co_await runOn(globalExecutor(Priority::utility), std::move(work));
}

}  // namespace quorvel
