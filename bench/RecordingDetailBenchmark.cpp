// An opened recording's detail: the line list of a three-hour transcript (30,000 words) laid out the
// first time (against measuring its words alone) and again at a new width (against flowing the measured
// words without a widget), and a seek in a one-hour recording with 64 hit marks, 600 slider steps
// apart, with the repaint of the transport and the list it brings (against the same repaint alone).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>

#include <memory>
#include <vector>

#include "ProductUI/LibraryDetail/LibraryTranscriptListView.h"
#include "ProductUI/LibraryDetail/LibraryTransportView.h"
#include "ProductUI/Models/Detail/LibraryWordFlow.h"
#include "ProductUI/Models/Detail/TranscriptLayout.h"
#include "ProductUI/Models/Doubles/FakeLibraryItemTexts.h"
#include "ProductUI/Models/Doubles/FakeLibraryPlayback.h"
#include "ProductUI/Models/Doubles/FakeLibraryReadingRetrier.h"
#include "ProductUI/Models/Doubles/FakeLibraryTextSaver.h"
#include "ProductUI/Widgets/Look/TextStyle.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

// `count` words of two to nine letters, three a second, a pause every twelve.
std::vector<TranscriptWord> benchWords(std::size_t count) {
  static const std::vector<std::string> said{"so",     "the",   "quarterly", "garden", "budget", "is",   "ready",
                                             "tulips", "along", "north",     "fence",  "roses",  "need", "water"};
  std::vector<TranscriptWord> words;
  words.reserve(count);
  // The divisor 3.0 keeps fractions while i / 12 is whole-number division, so a second is added at
  // each twelfth word: word 11 starts at about 3.67 s and word 12 at 4 + 1 = 5 s.
  for (std::size_t i = 0; i < count; ++i) words.push_back({said[i % said.size()], i / 3.0 + (i / 12) * 1.0, 0.25});
  return words;
}

// A started recording detail over doubles whose transcript holds `words`.
struct BenchRecording {
  explicit BenchRecording(std::vector<TranscriptWord> words) {
    LibraryItem item;
    item.kind = LibraryItemKind::recording;
    item.fileURL = "/movies/Bench.mov";
    // Read here because the words are moved into the transcript below. An empty list has no last
    // word to ask, so it gets a length of one second.
    item.durationSeconds = words.empty() ? 1 : words.back().end() + 1;
    item.indexing.transcript = IndexingState::done;
    item.indexing.screenText = IndexingState::done;
    playback = FakeLibraryPlayback::make(main, *item.durationSeconds, true);
    auto texts = std::make_shared<FakeLibraryItemTexts>();
    texts->set(LibraryItemTexts{std::nullopt, Transcript{std::move(words), "en"}, OnScreenText{}, std::nullopt},
               item.id);
    model = LibraryRecordingDetailModel::make(
        main, item, std::nullopt, texts, std::make_shared<FakeLibraryReadingRetrier>(), playback, nullptr,
        std::make_shared<FakeLibraryTextSaver>(main, LibraryTextSaveOutcome::saved), nullptr,
        {"Transcript", "Screen text", [](const std::string& name, LibraryRecordingPane) { return name; }}, false);
    // The start is only queued on the manual executor; running it until idle finishes that work
    // here, before a benchmark begins timing.
    spawn(main, model->start());
    main.runUntilIdle();
  }

  // Declared first so that it is destroyed last, after the playback and the model that were made
  // with it.
  ManualExecutor main;
  std::shared_ptr<FakeLibraryPlayback> playback;
  std::shared_ptr<LibraryRecordingDetailModel> model;
};

// By the spacing in benchWords the last word starts at about 12,499 s, nearly three and a half
// hours in.
constexpr std::size_t threeHours = 30'000;

void firstLayout(benchmark::State& state) {
  BenchRecording recording(benchWords(threeHours));
  for (auto _ : state) {
    // A new list at each pass, so that no pass finds the layout of the one before. Making and
    // destroying the widget count in the time.
    LibraryTranscriptListView list(recording.model, nullptr);
    list.resize(316, 600);
    list.show();
    benchmark::DoNotOptimize(list.rows().contentHeight());
  }
}
BENCHMARK(firstLayout)->Name("transcript first layout 30k")->Unit(benchmark::kMillisecond);

void measureWordsAlone(benchmark::State& state) {
  const std::vector<TranscriptWord> words = benchWords(threeHours);
  const QFont font = textFont(TextStyle::body);
  for (auto _ : state) {
    // The conversion to QString below is part of the time, since the words are held as
    // std::string.
    const QFontMetricsF metrics(font);
    double total = 0;
    for (const TranscriptWord& word : words) total += metrics.horizontalAdvance(QString::fromStdString(word.text));
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(measureWordsAlone)->Name("transcript first layout 30k/reference")->Unit(benchmark::kMillisecond);

void relayout(benchmark::State& state) {
  BenchRecording recording(benchWords(threeHours));
  LibraryTranscriptListView list(recording.model, nullptr);
  list.resize(316, 600);
  list.show();
  int width = 316;
  for (auto _ : state) {
    // Starting from the list's own 316, the first pass goes to 296 and the next back. The width
    // has to differ at each pass, as Qt sends no resize event for an unchanged size.
    width = width == 316 ? 296 : 316;
    list.resize(width, 600);
    benchmark::DoNotOptimize(list.rows().contentHeight());
  }
}
BENCHMARK(relayout)->Name("transcript relayout 30k")->Unit(benchmark::kMillisecond);

void flowAlone(benchmark::State& state) {
  const std::vector<TranscriptWord> words = benchWords(threeHours);
  const std::vector<TranscriptLine> lines = TranscriptLayout::lines(words);
  // One made-up size for all words, so that no text is measured and only the flowing is timed.
  const std::vector<LibraryWordFlow::Size> cells(words.size(), LibraryWordFlow::Size{40, 18});
  const LibraryWordFlow flow{1, 2};
  double width = 230;
  for (auto _ : state) {
    // The same 20 pixels of change as in relayout, between 230 and 210.
    width = width == 230 ? 210 : 230;
    double total = 0;
    for (const TranscriptLine& line : lines) {
      // endWord is exclusive: the count handed to subspan is the difference of the two indices.
      total += flow.height(std::span(cells).subspan(line.firstWord, line.endWord - line.firstWord), width);
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(flowAlone)->Name("transcript relayout 30k/reference")->Unit(benchmark::kMillisecond);

// One hour, 64 hit marks, the slider stepped by a 600th of the length at each seek.
template <bool Seeks>
void seekAndRepaint(benchmark::State& state) {
  BenchRecording recording(benchWords(10'000));
  std::vector<double> hits;
  // The marks lie 56.25 s apart, from 7 s to 3550.75 s, within the transcript, whose last word
  // starts at about 4166 s.
  for (int hit = 0; hit < 64; ++hit) hits.push_back(hit * 3600.0 / 64 + 7);
  recording.model->hitSeconds().set(std::move(hits));
  LibraryTransportView transport(recording.model, nullptr);
  transport.resize(740, 60);
  LibraryTranscriptListView list(recording.model, nullptr);
  list.resize(316, 600);
  transport.show();
  list.show();
  // Both pictures are made once, outside the loop, so that their allocation is not timed.
  QImage transportPicture(transport.size(), QImage::Format_ARGB32_Premultiplied);
  QImage listPicture(list.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  const double duration = recording.model->duration().get();
  int step = 0;
  for (auto _ : state) {
    if (Seeks) {
      // Runs from 1 to 599 and then back to 0, so each seek goes to a new position and none
      // reaches the very end.
      step = (step + 1) % 600;
      recording.model->seek(step * duration / 600);
      // Work the seek queued on the executor has to run before the rendering, or it would fall
      // outside the repaint being timed.
      recording.main.runUntilIdle();
    }
    transport.render(&transportPicture);
    list.viewport()->render(&listPicture);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(seekAndRepaint<true>)->Name("seek and repaint 1h 64 marks")->Unit(benchmark::kMillisecond);
BENCHMARK(seekAndRepaint<false>)->Name("seek and repaint 1h 64 marks/reference")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
