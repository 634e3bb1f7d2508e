// Transcribing about a minute of synthetic speech in a movie with one sound track: the whole road (the
// sound extracted at 16 kHz, then recognised) against PocketSphinx's plain decoding loop over the same
// 16 kHz samples. The words each finds are counted beside, and the real-time factor of each.
#include <benchmark/benchmark.h>
#include <pocketsphinx.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "QuorvelCore/TemporaryFolder.h"
#include "RunToEnd.h"
#include "SpokenSentence.h"
#include "TestMovie.h"
#include "UnderstandingLive/FileTranscriber.h"
#include "UnderstandingLive/LiveSpeechFileRecogniser.h"
#include "UnderstandingLive/MovieAudioExtractor.h"
#include "UnderstandingLive/SpeechModel.h"
#include "UnderstandingLive/WavReader.h"

namespace quorvel {
namespace {

const char* const spokenText =
    "Hello world. This is a test of the recording. I want to go home now. The meeting starts at ten in the "
    "morning and ends before lunch. Please open the library and find the screenshot from Monday. We need to "
    "send the invoice to the garden company today. The weather is cold but the sun is out. Can you hear me "
    "clearly. I think the sound is good enough for the notes. Let us read the numbers one two three four five "
    "six seven eight nine ten. The window on the left shows the picture and the window on the right shows the "
    "text. Thank you for listening and have a good day. This is the end of the first part. Now we start the "
    "second part of the test with a few more words about the house, the car, the water and the trees. The "
    "children play in the park after school and the dog runs along the river. Good night.";

struct SpeechScene {
  testing::TemporaryFolder folder;
  std::filesystem::path movie = folder / "speech.mov";
  std::filesystem::path sound = folder / "speech.wav";
  double seconds = 0;
  bool ready = false;

  SpeechScene() {
    const testing::SpokenSentence spoken = testing::speak(spokenText, folder.path());
    if (spoken.samples.empty()) return;
    testing::writeTestMovie(movie,
                            {testing::TestSoundTrack{.sampleRate = spoken.sampleRate, .samples = spoken.samples}});
    seconds = static_cast<double>(spoken.samples.size()) / spoken.sampleRate;
    const auto extracted = testing::runToEnd(MovieAudioExtractor::extract(movie, sound));
    ready = extracted && extracted->has_value() && SpeechModel::packaged().isInstalled();
  }
};

SpeechScene& speechScene() {
  static SpeechScene scene;
  return scene;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void transcription(benchmark::State& state) {
  SpeechScene& scene = speechScene();
  if (!scene.ready) return state.SkipWithError("no speech or no model");
  std::size_t words = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    FileTranscriber transcriber(
        std::make_shared<LiveSpeechFileRecogniser>(), [] { return std::string("en-US"); }, scene.folder / "scratch");
    const auto outcome = testing::runToEnd(transcriber.transcribe(scene.movie, std::nullopt));
    const double took = secondsSince(start);
    const auto* transcript = outcome ? std::get_if<Transcript>(&*outcome) : nullptr;
    if (transcript == nullptr) return state.SkipWithError("no transcript");
    words = transcript->words.size();
    state.SetIterationTime(took);
    state.counters["real-time factor"] = took / scene.seconds;
  }
  state.counters["words"] = static_cast<double>(words);
}
// Three runs each, counted by their median: one run of a minute's speech varies by a tenth from the next.
BENCHMARK(transcription)
    ->Name("transcription")
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly()
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The decoder made from the same model, fed the whole file as one utterance; its words without the
// silence and filler marks.
void plainDecoding(benchmark::State& state) {
  SpeechScene& scene = speechScene();
  if (!scene.ready) return state.SkipWithError("no speech or no model");
  const SpeechModel model = SpeechModel::packaged();
  std::size_t words = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    cmd_ln_t* config =
        cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", model.acousticModel().c_str(), "-lm",
                    model.languageModel().c_str(), "-dict", model.dictionary().c_str(), "-logfn", "/dev/null", nullptr);
    ps_decoder_t* decoder = ps_init(config);
    auto reader = WavReader::open(scene.sound);
    if (decoder == nullptr || !reader) return state.SkipWithError("no decoder");
    ps_start_utt(decoder);
    std::vector<std::int16_t> piece(2048);
    for (;;) {
      const auto count = reader->read(piece);
      if (!count || *count == 0) break;
      ps_process_raw(decoder, piece.data(), *count, FALSE, FALSE);
    }
    ps_end_utt(decoder);
    words = 0;
    for (ps_seg_t* segment = ps_seg_iter(decoder); segment != nullptr; segment = ps_seg_next(segment)) {
      const char first = ps_seg_word(segment)[0];
      if (first != '<' && first != '[') ++words;
    }
    ps_free(decoder);
    cmd_ln_free_r(config);
    const double took = secondsSince(start);
    state.SetIterationTime(took);
    state.counters["real-time factor"] = took / scene.seconds;
  }
  state.counters["words"] = static_cast<double>(words);
}
BENCHMARK(plainDecoding)
    ->Name("transcription/reference")
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly()
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
