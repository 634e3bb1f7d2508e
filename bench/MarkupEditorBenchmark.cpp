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
    std::vector<MarkupPoint> points;
    for (int index = 0; index < 10'000; ++index) points.push_back({10 + index * 0.35, 2000 + (index % 50) * 0.5});
    // Made at their final size and filled in place: growing a vector of shapes by push_back has g++ 12
    // report a false overlapping copy (-Wrestrict) in the moved text shapes.
    std::vector<MarkupAnnotation> annotations(1000, {Uuid(), {MarkupBox{{0, 0, 60, 40}, MarkupColor::red, 4}}});
    annotations.front().shape.value = MarkupHighlight{std::move(points), MarkupColor::yellow, 16};
    for (int index = 0; index < 1000; ++index) {
      annotations[index].id = Uuid::random();
      if (auto* box = std::get_if<MarkupBox>(&annotations[index].shape.value)) {
        box->rect.x = 20 + (index % 40) * 95;
        box->rect.y = 20 + (index / 40) * 75;
      }
    }
    return MarkupDocument(benchPicture, std::nullopt, std::move(annotations));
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
