// Cleaning window titles against a plain walk over the same text's characters: the cleaning makes a
// few passes of its own (separators, addresses, blanks), so it must stay within a small multiple of
// the one walk it cannot avoid.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "QuorvelCore/Text/GraphemeText.h"
#include "VideoAnalysis/ProbeReport.h"

namespace quorvel {
namespace {

// Words, a bar, an address, accents, a joined emoji, tabs and runs of blanks, as real titles mix them.
const std::string piece =
    "Re\u0301sume\u0301 \u2013 draft (3) | Mail\tann.lee@mail.example.org  \U0001F468\u200D\U0001F469 notes ";

std::string titleOf(std::size_t characters) {
  std::string title;
  while (GraphemeText::count(title) < characters) title += piece;
  return GraphemeText::prefixOfCharacters(title, characters);
}

template <std::size_t characters>
void cleaning(benchmark::State& state) {
  const std::string title = titleOf(characters);
  for (auto _ : state) benchmark::DoNotOptimize(ProbeReport::sanitisedTitle(title, 80));
}

template <std::size_t characters>
void plainWalk(benchmark::State& state) {
  const std::string title = titleOf(characters);
  for (auto _ : state) benchmark::DoNotOptimize(GraphemeText::characters(title));
}

BENCHMARK(cleaning<80>)->Name("title cleaning 80")->Unit(benchmark::kMicrosecond);
BENCHMARK(plainWalk<80>)->Name("title cleaning 80/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(cleaning<10'000>)->Name("title cleaning 10000")->Unit(benchmark::kMicrosecond);
BENCHMARK(plainWalk<10'000>)->Name("title cleaning 10000/reference")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvel
