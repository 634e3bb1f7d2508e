// Transcribing four minutes of speech whose script is known: one text read in four voices and speeds,
// so that the words counted rest on more than one voice's luck with the recogniser. The measure is the
// whole road a recording takes (its 48 kHz sound track extracted, then recognised); the reference is
// PocketSphinx's own continuous command-line recogniser, driven through the library exactly as that
// program drives it, over the original sound converted once to the 16 kHz mono WAV file the program
// asks for. Both are timed in CPU seconds of the whole process (threads included), so that their ratio
// holds on a busy computer, and both count the words they got right against the script after aligning
// the two word lists, not the words they printed.
#include <benchmark/benchmark.h>
#include <pocketsphinx.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CpuSeconds.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "RunToEnd.h"
#include "SpokenSentence.h"
#include "TestMovie.h"
#include "UnderstandingLive/DecoderWord.h"
#include "UnderstandingLive/FileTranscriber.h"
#include "UnderstandingLive/LiveSpeechFileRecogniser.h"
#include "UnderstandingLive/SpeechModel.h"
#include "UnderstandingLive/WavWriter.h"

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

// Lower-case letters and apostrophes of each word; the rest (punctuation, the decoder's "(2)") goes.
std::vector<std::string> plainWords(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream stream(text);
  for (std::string word; stream >> word;) {
    std::string plain;
    for (const char c : word.substr(0, word.find('('))) {
      if (std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '\'') {
        plain.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
      }
    }
    if (!plain.empty()) words.push_back(std::move(plain));
  }
  return words;
}

struct Scored {
  // Script words that the alignment pairs with the same word heard.
  std::size_t right = 0;
  // Substitutions, deletions and insertions over the script's words.
  double errorRate = 0;
};

// The least-edit alignment of what was heard with the script, as word error rates are counted; among
// alignments of the same cost, the one with the most words right.
Scored score(const std::vector<std::string>& script, const std::vector<std::string>& heard) {
  struct Cell {
    std::size_t edits = 0;
    std::size_t right = 0;
    bool operator<(const Cell& other) const {
      return edits != other.edits ? edits < other.edits : right > other.right;
    }
  };
  std::vector<Cell> previous(heard.size() + 1);
  for (std::size_t j = 0; j <= heard.size(); ++j) previous[j] = {j, 0};
  std::vector<Cell> current(heard.size() + 1);
  for (std::size_t i = 1; i <= script.size(); ++i) {
    current[0] = {i, 0};
    for (std::size_t j = 1; j <= heard.size(); ++j) {
      const bool same = script[i - 1] == heard[j - 1];
      const Cell paired{previous[j - 1].edits + (same ? 0 : 1), previous[j - 1].right + (same ? 1 : 0)};
      const Cell missed{previous[j].edits + 1, previous[j].right};
      const Cell added{current[j - 1].edits + 1, current[j - 1].right};
      current[j] = std::min({paired, missed, added});
    }
    std::swap(previous, current);
  }
  const Cell best = previous[heard.size()];
  return {best.right, script.empty() ? 0 : static_cast<double>(best.edits) / static_cast<double>(script.size())};
}

std::vector<std::int16_t> resampled(const std::vector<std::int16_t>& samples, int from, int to) {
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  SwrContext* converter = nullptr;
  if (swr_alloc_set_opts2(&converter, &mono, AV_SAMPLE_FMT_S16, to, &mono, AV_SAMPLE_FMT_S16, from, 0, nullptr) < 0 ||
      swr_init(converter) < 0) {
    swr_free(&converter);
    return {};
  }
  std::vector<std::int16_t> out(static_cast<std::size_t>(swr_get_out_samples(converter, static_cast<int>(samples.size()))));
  const auto* in = reinterpret_cast<const std::uint8_t*>(samples.data());
  auto* write = reinterpret_cast<std::uint8_t*>(out.data());
  const int converted = swr_convert(converter, &write, static_cast<int>(out.size()), &in, static_cast<int>(samples.size()));
  int flushed = 0;
  if (converted >= 0) {
    write = reinterpret_cast<std::uint8_t*>(out.data() + converted);
    flushed = swr_convert(converter, &write, static_cast<int>(out.size()) - converted, nullptr, 0);
  }
  swr_free(&converter);
  if (converted < 0 || flushed < 0) return {};
  out.resize(static_cast<std::size_t>(converted + flushed));
  return out;
}

struct Reading {
  const char* voice;
  int wordsPerMinute;
};
constexpr Reading readings[] = {{"en-us", 140}, {"en-us+f3", 150}, {"en-us+m3", 130}, {"en", 160}};
constexpr int trackRate = 48000;
constexpr int referenceRate = 16000;

struct SpeechScene {
  testing::TemporaryFolder folder;
  std::filesystem::path movie = folder / "speech.mov";
  std::filesystem::path original = folder / "speech.wav";
  std::vector<std::string> script;
  double seconds = 0;
  bool ready = false;

  SpeechScene() {
    // The readings one after another, a second of silence after each, as a recording's 48 kHz track.
    std::vector<std::int16_t> track;
    for (const Reading& reading : readings) {
      const testing::SpokenSentence spoken =
          testing::speak(spokenText, folder.path(), reading.voice, reading.wordsPerMinute);
      const std::vector<std::int16_t> read = resampled(spoken.samples, spoken.sampleRate, trackRate);
      if (read.empty()) return;
      track.insert(track.end(), read.begin(), read.end());
      track.insert(track.end(), trackRate, 0);
      const std::vector<std::string> words = plainWords(spokenText);
      script.insert(script.end(), words.begin(), words.end());
    }
    testing::writeTestMovie(movie, {testing::TestSoundTrack{.sampleRate = trackRate, .samples = track}});
    // What a person hands the command-line program: the same sound at the rate it asks for.
    const std::vector<std::int16_t> forReference = resampled(track, trackRate, referenceRate);
    auto wav = WavWriter::create(original, referenceRate);
    if (forReference.empty() || !wav || !wav->appendSamples(forReference) || !wav->finish()) return;
    seconds = static_cast<double>(forReference.size()) / referenceRate;
    ready = SpeechModel::packaged().isInstalled();
  }
};

SpeechScene& speechScene() {
  static SpeechScene scene;
  return scene;
}

void report(benchmark::State& state, const SpeechScene& scene, const std::vector<std::string>& heard) {
  const Scored scored = score(scene.script, heard);
  state.counters["words"] = static_cast<double>(scored.right);
  state.counters["word error rate"] = scored.errorRate;
  state.counters["words heard"] = static_cast<double>(heard.size());
  state.counters["script words"] = static_cast<double>(scene.script.size());
}

void transcription(benchmark::State& state) {
  SpeechScene& scene = speechScene();
  if (!scene.ready) return state.SkipWithError("no speech or no model");
  std::vector<std::string> heard;
  for (auto _ : state) {
    const double start = bench::processCpuSeconds();
    FileTranscriber transcriber(
        std::make_shared<LiveSpeechFileRecogniser>(), [] { return std::string("en-US"); }, scene.folder / "scratch");
    const auto outcome = testing::runToEnd(transcriber.transcribe(scene.movie, std::nullopt));
    const double took = bench::processCpuSeconds() - start;
    const auto* transcript = outcome ? std::get_if<Transcript>(&*outcome) : nullptr;
    if (transcript == nullptr) return state.SkipWithError("no transcript");
    heard.clear();
    for (const TranscriptWord& word : transcript->words) {
      const std::vector<std::string> plain = plainWords(word.text);
      heard.insert(heard.end(), plain.begin(), plain.end());
    }
    state.SetIterationTime(took);
    state.counters["CPU real-time factor"] = took / scene.seconds;
  }
  report(state, scene, heard);
}
// Three runs each, counted by their median and taking turns with the reference's (see main): on a busy
// computer one run's CPU time varies by a tenth from the next, and the load drifts over the minutes they take.
BENCHMARK(transcription)
    ->Name("transcription")
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly()
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The command-line recogniser with the model's files named, printing word times (-time yes): its model
// loaded, the WAV file read in blocks of 2048 samples after its 44-byte header, an utterance ended
// where the decoder hears the speech stop, and each utterance's hypothesis and words taken.
void commandLineRecogniser(benchmark::State& state) {
  SpeechScene& scene = speechScene();
  if (!scene.ready) return state.SkipWithError("no speech or no model");
  const SpeechModel model = SpeechModel::packaged();
  std::vector<std::string> heard;
  for (auto _ : state) {
    const double start = bench::processCpuSeconds();
    cmd_ln_t* config =
        cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", model.acousticModel().c_str(), "-lm",
                    model.languageModel().c_str(), "-dict", model.dictionary().c_str(), "-logfn", "/dev/null", nullptr);
    ps_decoder_t* decoder = config != nullptr ? ps_init(config) : nullptr;
    std::FILE* file = std::fopen(scene.original.c_str(), "rb");
    if (decoder == nullptr || file == nullptr) return state.SkipWithError("no decoder or no sound");
    std::string hypotheses;
    std::size_t timedWords = 0;
    const auto takeUtterance = [&] {
      if (const char* hypothesis = ps_get_hyp(decoder, nullptr); hypothesis != nullptr) {
        hypotheses += hypothesis;
        hypotheses += '\n';
      }
      for (ps_seg_t* segment = ps_seg_iter(decoder); segment != nullptr; segment = ps_seg_next(segment)) {
        int first = 0;
        int last = 0;
        ps_seg_frames(segment, &first, &last);
        if (!spokenWord(ps_seg_word(segment)).empty()) ++timedWords;
      }
    };
    char header[44];
    const bool headerRead = std::fread(header, 1, sizeof header, file) == sizeof header;
    std::int16_t block[2048];
    ps_start_utt(decoder);
    bool started = false;
    for (std::size_t count = 0; headerRead && (count = std::fread(block, sizeof block[0], 2048, file)) > 0;) {
      ps_process_raw(decoder, block, count, FALSE, FALSE);
      const bool inSpeech = ps_get_in_speech(decoder) != 0;
      if (inSpeech && !started) started = true;
      if (!inSpeech && started) {
        ps_end_utt(decoder);
        takeUtterance();
        ps_start_utt(decoder);
        started = false;
      }
    }
    ps_end_utt(decoder);
    if (started) takeUtterance();
    std::fclose(file);
    ps_free(decoder);
    cmd_ln_free_r(config);
    const double took = bench::processCpuSeconds() - start;
    heard = plainWords(hypotheses);
    state.SetIterationTime(took);
    state.counters["CPU real-time factor"] = took / scene.seconds;
    benchmark::DoNotOptimize(timedWords);
  }
  report(state, scene, heard);
}
BENCHMARK(commandLineRecogniser)
    ->Name("transcription/reference")
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly()
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel

// The runs of the measure and the reference take turns in a random order, so that a busier or quieter
// stretch of minutes falls on both alike; a flag given on the command line still has the last word.
int main(int argc, char** argv) {
  std::string interleaving = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> arguments(argv, argv + argc);
  arguments.insert(arguments.begin() + 1, interleaving.data());
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
