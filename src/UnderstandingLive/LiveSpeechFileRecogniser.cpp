#include "UnderstandingLive/LiveSpeechFileRecogniser.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/Priority.h"
#include "QuorvelCore/Concurrency/ResumeOnce.h"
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

// The file opened and a decoder with the model loaded, ready for the sound.
struct Decoding {
  WavReader reader;
  std::unique_ptr<cmd_ln_t, ConfigFree> config;
  std::unique_ptr<ps_decoder_t, DecoderFree> decoder;
};

// A decoding to go on with, or the recognition's answer when it ends before any sound is decoded.
using Prepared = Expected<std::unique_ptr<Decoding>, Recognition>;

Prepared ended(Recognition answer) { return unexpected(std::move(answer)); }

Prepared prepare(const SpeechModel& model, const std::filesystem::path& file) {
  auto reader = WavReader::open(file);
  if (!reader || reader->sampleRate() != modelSampleRate) {
    return ended(unexpected(UnderstandingError::unreadable()));
  }
  silenceDecoderLog();
  // The decoder's second, flat-lexicon pass costs about a fifth of its time and, measured on four
  // minutes of speech in four voices, heard fewer words right than the word graph of the first pass
  // alone, which the best-path search still rescores.
  std::unique_ptr<cmd_ln_t, ConfigFree> config(
      cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", model.acousticModel().c_str(), "-lm", model.languageModel().c_str(),
                  "-dict", model.dictionary().c_str(), "-fwdflat", "no", nullptr));
  std::unique_ptr<ps_decoder_t, DecoderFree> decoder(config ? ps_init(config.get()) : nullptr);
  if (!decoder) {
    // The model may have gone since it was checked.
    if (!model.isInstalled()) {
      return ended(TranscriptionUnavailable::assetNotInstalled);
    }
    return ended(unexpected(UnderstandingError::failed(decoderFailure)));
  }
  return std::make_unique<Decoding>(Decoding{std::move(*reader), std::move(config), std::move(decoder)});
}

// Loading the model takes seconds and cannot be stopped, so a cancellation ends the wait at once: the
// loading runs on to its end on `work`, and the decoder it made is freed unused.
Task<Prepared> prepareUnlessCancelled(Executor& work, SpeechModel model, std::filesystem::path file) {
  if (isCancelled()) {
    co_return ended(unexpected(UnderstandingError::cancelled()));
  }
  std::optional<CancellationHandler> onCancel;
  auto load = [&](Continuation<Prepared> continuation) {
    auto once = std::make_shared<ResumeOnce<Prepared>>(std::move(continuation));
    work.enqueue([once, model, file] { once->resume(prepare(model, file)); });
    onCancel.emplace([once] { once->resume(ended(unexpected(UnderstandingError::cancelled()))); });
  };
  co_return co_await withContinuation<Prepared>(std::move(load));
}

Recognition decode(Decoding& decoding) {
  ps_decoder_t* decoder = decoding.decoder.get();
  const double frameRate = cmd_ln_int32_r(decoding.config.get(), "-frate");
  if (ps_start_stream(decoder) < 0 || ps_start_utt(decoder) < 0) {
    return unexpected(UnderstandingError::failed(decoderFailure));
  }

  std::vector<TimedTextRun> runs;
  std::vector<std::int16_t> piece(pieceFrames);
  bool heardSpeech = false;
  for (;;) {
    if (isCancelled()) {
      return unexpected(UnderstandingError::cancelled());
    }
    const auto count = decoding.reader.read(piece);
    if (!count) {
      return unexpected(UnderstandingError::failed(count.error().errorNumber));
    }
    if (*count == 0) {
      break;
    }
    if (ps_process_raw(decoder, piece.data(), *count, FALSE, FALSE) < 0) {
      return unexpected(UnderstandingError::failed(decoderFailure));
    }
    // An utterance ends where the speech stops, which keeps the decoder's search small.
    if (ps_get_in_speech(decoder) != 0) {
      heardSpeech = true;
    } else if (heardSpeech) {
      heardSpeech = false;
      if (ps_end_utt(decoder) < 0) {
        return unexpected(UnderstandingError::failed(decoderFailure));
      }
      collectWords(decoder, frameRate, runs);
      if (ps_start_utt(decoder) < 0) {
        return unexpected(UnderstandingError::failed(decoderFailure));
      }
    }
  }
  if (ps_end_utt(decoder) < 0) {
    return unexpected(UnderstandingError::failed(decoderFailure));
  }
  collectWords(decoder, frameRate, runs);
  return RecognisedSpeech{std::move(runs), std::string(SpeechModel::language)};
}

}  // namespace

LiveSpeechFileRecogniser::LiveSpeechFileRecogniser(SpeechModel model)
    : LiveSpeechFileRecogniser(std::move(model), globalExecutor(Priority::utility)) {}

Task<SpeechAssetState> LiveSpeechFileRecogniser::assetState(std::string forLanguage) {
  co_return model_.state(forLanguage);
}

Task<Recognition> LiveSpeechFileRecogniser::recognise(std::filesystem::path audioFileAt, std::string language) {
  if (const auto reason = unavailable(model_.state(language))) {
    co_return *reason;
  }
  Prepared prepared = co_await prepareUnlessCancelled(work_, model_, std::move(audioFileAt));
  if (!prepared) {
    co_return std::move(prepared.error());
  }
  auto work = [&decoding = **prepared] { return decode(decoding); };
  co_return co_await runOn(work_, std::move(work));
}

}  // namespace quorvel
