// The export window's trim pane while the person scrubs across a one-hour recording at 60 frames per
// second (216,000 cut points) on an 880-wide bar, on the offscreen platform: each step scrubs the window
// model, which makes the pane take a fresh snapshot, sync its texts and buttons and hand the snapshot to
// the bar, which is then painted. The reference paints the bar from an unchanged snapshot in the same
// run; a step should stay within twice that. Applying an equal snapshot is timed too: it should do
// nothing.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <memory>

#include "Export/Doubles/ExportSample.h"
#include "Export/Models/ExportWindowModel.h"
#include "ProductUI/Models/ExportWindow/ExportTrimBarState.h"
#include "ProductUI/Models/ExportWindow/ExportTrimGeometry.h"
#include "ProductUI/Widgets/Export/ExportTrimBar.h"
#include "ProductUI/Widgets/Export/ExportTrimPaneView.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

constexpr int trimBenchWidth = 880;
constexpr int trimBenchSteps = 600;

const ExportSource& hourAt60() {
  static const ExportSource source("/nonexistent/Recordings/Hour.mov", {1920, 1080}, ExportFrames::regular(216'000, 60),
                                   60, true, true);
  return source;
}

struct TrimBench {
  TrimBench() : sample(main, hourAt60()), pane(sample.model, sample.show(hourAt60(), ExportFormat::mp4)) {
    pane.resize(trimBenchWidth + 32, 160);
    pane.bar()->setFixedWidth(trimBenchWidth);
    pane.bar()->resize(trimBenchWidth, ExportTrimBar::barHeight);
  }

  void paintBar() {
    QPainter painter(&canvas);
    pane.bar()->render(&painter);
  }

  // The time of step `turn` of a sweep across the bar and back.
  double stepSeconds(int turn) const {
    const int sweep = turn % (2 * trimBenchSteps);
    const int step = sweep < trimBenchSteps ? sweep : 2 * trimBenchSteps - sweep;
    const double x = ExportTrimGeometry::inset +
                     ExportTrimGeometry::trackWidth(trimBenchWidth) * double(step) / double(trimBenchSteps);
    return ExportTrimGeometry::time(x, hourAt60().duration(), trimBenchWidth);
  }

  ManualExecutor main;
  ExportSample sample;
  ExportTrimPaneView pane;
  QImage canvas{trimBenchWidth, ExportTrimBar::barHeight, QImage::Format_ARGB32_Premultiplied};
};

void scrubStep(benchmark::State& state) {
  TrimBench bench;
  int turn = 0;
  for (auto _ : state) {
    bench.sample.model->scrub(bench.stepSeconds(++turn));
    bench.paintBar();
  }
}
BENCHMARK(scrubStep)
    ->Name("export trim: scrub, snapshot, pane sync, bar paint")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(trimBenchSteps)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void unchangedPaint(benchmark::State& state) {
  TrimBench bench;
  bench.sample.model->scrub(bench.stepSeconds(trimBenchSteps / 3));
  for (auto _ : state) bench.paintBar();
}
BENCHMARK(unchangedPaint)
    ->Name("export trim: scrub, snapshot, pane sync, bar paint/reference")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(trimBenchSteps)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void equalSnapshot(benchmark::State& state) {
  TrimBench bench;
  const ExportTrimBarState same = *ExportTrimBarState::of(*bench.sample.model);
  for (auto _ : state) bench.pane.bar()->apply(same);
}
BENCHMARK(equalSnapshot)->Name("export trim: an equal snapshot applied")->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace quorvel
