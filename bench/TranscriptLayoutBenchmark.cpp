// The recording detail over a three-hour transcript (about 30,000 words). Breaking it into lines is
// measured against only counting the same words' characters, its costly part; the three lookups that
// run on every playback time event are measured against one linear scan for the current word.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "ProductUI/Models/Detail/TranscriptLayout.h"
#include "QuorvelCore/Text/GraphemeText.h"

namespace quorvel {
namespace {

constexpr std::size_t wordCount = 30'000;
constexpr double threeHours = 3 * 3600;

// Words of varying length with sentence ends and the odd pause, evenly over three hours.
const std::vector<TranscriptWord>& transcript() {
  static const std::vector<TranscriptWord> made = [] {
    const std::vector<std::string> texts{"so", "the", "meeting", "starts", "with", "numbers.", "Déjà", "vu?", "ok"};
    std::vector<TranscriptWord> words;
    const double step = threeHours / wordCount;
    for (std::size_t index = 0; index < wordCount; ++index) {
      const double pause = index % 40 == 0 ? 1.0 : 0;
      words.push_back({texts[index % texts.size()], static_cast<double>(index) * step + pause, step * 0.8});
    }
    return words;
  }();
  return made;
}

void transcriptLines(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TranscriptLayout::lines(transcript()));
}
BENCHMARK(transcriptLines)->Name("transcript lines")->Unit(benchmark::kMillisecond);

void countedCharacters(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t characters = 0;
    for (const auto& word : transcript()) characters += GraphemeText::count(word.text);
    benchmark::DoNotOptimize(characters);
  }
}
BENCHMARK(countedCharacters)->Name("transcript lines/reference")->Unit(benchmark::kMillisecond);

// Playback times spread over the whole recording, visited in a scrambled order.
double playbackTime(std::size_t turn) { return static_cast<double>((turn * 7919) % 10'000) * threeHours / 10'000; }

void transcriptLookups(benchmark::State& state) {
  const std::vector<TranscriptLine> lines = TranscriptLayout::lines(transcript());
  std::size_t turn = 0;
  for (auto _ : state) {
    const double now = playbackTime(turn++);
    benchmark::DoNotOptimize(TranscriptLayout::spokenWord(now, transcript()));
    const auto started = TranscriptLayout::wordIndex(now, transcript());
    benchmark::DoNotOptimize(started ? TranscriptLayout::lineIndex(*started, lines) : std::nullopt);
  }
}
BENCHMARK(transcriptLookups)->Name("transcript lookups")->Unit(benchmark::kMicrosecond);

void scannedLookup(benchmark::State& state) {
  std::size_t turn = 0;
  for (auto _ : state) {
    const double now = playbackTime(turn++);
    std::size_t latest = 0;
    for (std::size_t index = 0; index < transcript().size() && transcript()[index].start <= now; ++index)
      latest = index;
    benchmark::DoNotOptimize(latest);
  }
}
BENCHMARK(scannedLookup)->Name("transcript lookups/reference")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvel
