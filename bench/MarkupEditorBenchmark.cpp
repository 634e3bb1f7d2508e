// One pointer drag step of the markup editor, moving a box in a document of 1,000 annotations that
// holds a 10,000-point highlighter stroke, measured against one copy of that document, which is what
// every undo entry costs: a drag step must stay far from copying the document.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Markup/Doubles/FixedAdvanceTextMeasurer.h"
#include "Markup/Doubles/InMemoryMarkupStore.h"
#include "Markup/Editor/MarkupEditorModel.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

const MarkupPixelSize benchPicture{4000, 3000};

const MarkupDocument& largeDocument() {
  static const MarkupDocument made = [] {
    MarkupDocument document(benchPicture);
    std::vector<MarkupPoint> points;
    for (int index = 0; index < 10'000; ++index) points.push_back({10 + index * 0.35, 2000 + (index % 50) * 0.5});
    document.annotations.push_back({Uuid::random(), {MarkupHighlight{std::move(points), MarkupColor::yellow, 16}}});
    for (int index = 1; index < 1000; ++index) {
      const double x = 20 + (index % 40) * 95;
      const double y = 20 + (index / 40) * 75;
      document.annotations.push_back({Uuid::random(), {MarkupBox{{x, y, 60, 40}, MarkupColor::red, 4}}});
    }
    return document;
  }();
  return made;
}

void dragStep(benchmark::State& state) {
  ManualExecutor main;
  const auto store = std::make_shared<InMemoryMarkupStore>(main);
  const auto measurer = std::make_shared<FixedAdvanceTextMeasurer>(0.5, 1.2);
  const auto editor =
      MarkupEditorModel::make(main, MarkupPictureInfo{"/bench/shot.png", benchPicture, 1}, largeDocument(), store,
                              measurer, std::nullopt, ProductIdentity::placeholder());
  editor->choose(MarkupTool::select);
  // The last box, on top: its top edge at (20 + 39 * 95 + 30, 20 + 24 * 75).
  const MarkupPoint press{3755, 1820};
  editor->pointerDown(press, 1);
  editor->pointerDragged({press.x + 10, press.y + 10});
  int turn = 0;
  for (auto _ : state) {
    ++turn;
    editor->pointerDragged({press.x + 10 + turn % 7, press.y + 10 + turn % 5});
    benchmark::DoNotOptimize(editor->document().annotations.data());
  }
  editor->pointerUp({press.x, press.y});
}
BENCHMARK(dragStep)->Name("markup drag step")->Unit(benchmark::kMicrosecond);

void copyDocument(benchmark::State& state) {
  for (auto _ : state) {
    MarkupDocument copy = largeDocument();
    benchmark::DoNotOptimize(copy.annotations.data());
  }
}
BENCHMARK(copyDocument)->Name("markup drag step/reference")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvel
