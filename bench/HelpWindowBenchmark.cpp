// The help window showing its acknowledgements page with every package the program carries and its
// licence text, on the offscreen platform, made, laid out and painted, against laying out the same texts
// in one text document at the page's text width: the page may take at most half as long again.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollArea>
#include <QTextDocument>
#include <QWidget>

#include <memory>
#include <vector>

#include "ProductUI/Models/Help/Acknowledgements.h"
#include "ProductUI/Models/Help/HelpModel.h"
#include "ProductUI/Widgets/Help/BundledResources.h"
#include "ProductUI/Widgets/Help/HelpView.h"
#include "ProductUI/Widgets/Look/TextStyle.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

const std::vector<Acknowledgement>& carriedPackages() {
  static const std::vector<Acknowledgement> packages =
      Acknowledgements::packageAcknowledgements(BundledResources());
  return packages;
}

Task<std::vector<Acknowledgement>> loadCarriedPackages() { co_return carriedPackages(); }

void showAcknowledgements(benchmark::State& state) {
  ManualExecutor main;
  const auto model = HelpModel::make(
      main, "Quorvel", [] { return ShellShortcuts::defaults(); }, [] { return ShellFolders{"~/P", "~/V"}; },
      &loadCarriedPackages, 24);
  model->begin();
  main.runUntilIdle();
  QWidget window;
  auto* view = new HelpView(model, &window);
  window.resize(HelpView::initialSize);
  view->resize(HelpView::initialSize);
  window.show();
  QApplication::processEvents();
  // Until the new page is on screen and its texts are laid out at their widths: a page made while the
  // window shows appears on the next turn, and each text takes its height when it gets its width.
  const auto settle = [] {
    for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
  };
  for (auto _ : state) {
    model->select(HelpTopic::acknowledgements);
    settle();
    state.PauseTiming();
    model->select(HelpTopic::shots);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
  state.counters["packages"] = double(carriedPackages().size());
}
BENCHMARK(showAcknowledgements)->Name("help acknowledgements page")->Unit(benchmark::kMillisecond);

void layOutInOneDocument(benchmark::State& state) {
  QString texts;
  for (const Acknowledgement& package : carriedPackages()) texts += QString::fromStdString(package.text) + "\n\n";
  // The page's text column less the licence card's padding.
  const int width = HelpView::initialSize.width() - HelpView::sidebarWidth - 1 - 2 * 28 - 2 * 12;
  for (auto _ : state) {
    QTextDocument document;
    document.setDefaultFont(textFont(TextStyle::callout));
    document.setPlainText(texts);
    document.setTextWidth(width);
    benchmark::DoNotOptimize(document.size());
  }
}
BENCHMARK(layOutInOneDocument)->Name("help acknowledgements page/reference")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
