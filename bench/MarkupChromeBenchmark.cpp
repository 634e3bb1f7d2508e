// The markup window's chrome (toolbar, style row and status bar) brought up to date after a drag step
// that draws a box, on the offscreen platform, against the same drag step with the chrome's texts and
// flags set directly: the follow-up must make no widget and stay within twice the direct setting.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

#include <cstdlib>
#include <memory>

#include "Markup/Doubles/MarkupEditorSample.h"
#include "ProductUI/Widgets/Markup/MarkupStatusBar.h"
#include "ProductUI/Widgets/Markup/MarkupToolbar.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Product/NumberLocale.h"

namespace quorvel {
namespace {

QApplication& chromeApplication() {
  static int argc = 1;
  static char name[] = "MarkupEditorBenchmark";
  static char* argv[] = {name, nullptr};
  static QApplication* made = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    auto* application = new QApplication(argc, argv);
    NumberLocale::useC();
    return application;
  }();
  return *made;
}

// The editor sample with a box being drawn, and the window's chrome over it or not.
struct ChromeBench {
  explicit ChromeBench(bool observed)
      : sample(main, MarkupInks([](MarkupColor) { return MarkupInk{0, 0, 0}; }), {1440, 900}, 1,
               MarkupEditorSample::everyKind({1440, 900})),
        toolbar(observed ? std::make_unique<MarkupToolbar>(sample.model) : nullptr),
        status(observed ? std::make_unique<MarkupStatusBar>(main, sample.model, nullptr) : nullptr) {
    editor().choose(MarkupTool::box);
    editor().pointerDown(origin, 1);
  }

  MarkupEditorModel& editor() { return *sample.model->editor(); }
  void dragStep(int turn) { editor().pointerDragged({origin.x + 40 + turn % 7, origin.y + 30 + turn % 5}); }

  static constexpr MarkupPoint origin{200, 200};
  ManualExecutor main;
  MarkupEditorSample sample;
  std::unique_ptr<MarkupToolbar> toolbar;
  std::unique_ptr<MarkupStatusBar> status;
};

void chromeFollowsDragStep(benchmark::State& state) {
  chromeApplication();
  ChromeBench bench(true);
  const auto widgetsBefore = QApplication::allWidgets().size();
  int turn = 0;
  for (auto _ : state) bench.dragStep(++turn);
  state.counters["widgets made"] = double(QApplication::allWidgets().size() - widgetsBefore);
}
BENCHMARK(chromeFollowsDragStep)->Name("markup chrome after a drag step")->Unit(benchmark::kMicrosecond);

// The same step unobserved, then every text and flag of a chrome set to what it already shows.
void chromeSetDirectly(benchmark::State& state) {
  chromeApplication();
  ChromeBench shown(true);
  ChromeBench bench(false);
  const QList<QAbstractButton*> buttons =
      shown.toolbar->findChildren<QAbstractButton*>() + shown.status->findChildren<QAbstractButton*>();
  const QList<QLabel*> labels = shown.toolbar->findChildren<QLabel*>() + shown.status->findChildren<QLabel*>();
  const QList<QWidget*> widgets = shown.toolbar->findChildren<QWidget*>() + shown.status->findChildren<QWidget*>();
  int turn = 0;
  for (auto _ : state) {
    bench.dragStep(++turn);
    for (QAbstractButton* button : buttons) button->setEnabled(button->isEnabled());
    for (QLabel* label : labels) label->setText(label->text());
    for (QWidget* widget : widgets) widget->setVisible(!widget->isHidden());
  }
}
BENCHMARK(chromeSetDirectly)->Name("markup chrome after a drag step/reference")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvel
