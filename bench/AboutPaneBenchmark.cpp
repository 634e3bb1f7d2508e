// The About pane showing every package the program carries with its licence text, in a window as tall
// as a laptop screen, made, laid out and painted: against the same texts set into one plain text view
// of the same size. The pane may take at most half as long again.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollArea>

#include <memory>

#include "ProductUI/Models/Help/Acknowledgements.h"
#include "ProductUI/Models/Settings/AboutSettingsModel.h"
#include "ProductUI/Widgets/Help/BundledResources.h"
#include "ProductUI/Widgets/Settings/AboutPaneView.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

constexpr int aboutWidth = 580;
constexpr int aboutHeight = 800;

const std::vector<Acknowledgement>& carriedPackages() {
  static const std::vector<Acknowledgement> packages =
      Acknowledgements::packageAcknowledgements(BundledResources());
  return packages;
}

void aboutPaneShown(benchmark::State& state) {
  ManualExecutor main;
  const auto model = AboutSettingsModel::make(main, "Quorvel", []() -> Task<std::vector<Acknowledgement>> {
    co_return carriedPackages();
  });
  model->begin();
  main.runUntilIdle();
  for (auto _ : state) {
    QScrollArea window;
    window.setWidgetResizable(true);
    window.resize(aboutWidth, aboutHeight);
    window.setWidget(new AboutPaneView(model));
    window.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(window.grab());
  }
  state.counters["packages"] = double(model->acknowledgements().get().size());
}
BENCHMARK(aboutPaneShown)->Name("about pane full list")->Unit(benchmark::kMillisecond);

void oneTextViewShown(benchmark::State& state) {
  QString texts;
  for (const Acknowledgement& package : carriedPackages()) texts += QString::fromStdString(package.text) + "\n\n";
  for (auto _ : state) {
    QPlainTextEdit window;
    window.setReadOnly(true);
    window.resize(aboutWidth, aboutHeight);
    window.setPlainText(texts);
    window.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(window.grab());
  }
}
BENCHMARK(oneTextViewShown)->Name("about pane full list/reference")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
