// The help window showing its acknowledgements page with a list of packages whose licence texts run from
// a short permissive one to long copyleft ones, on the offscreen platform, against laying out the same
// texts in one text document at the page's text width: the page's own layout is what the reference
// leaves out, and it should stay within one and a half times the reference.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollArea>
#include <QTextDocument>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "ProductUI/Models/Help/HelpModel.h"
#include "ProductUI/Widgets/Help/HelpView.h"
#include "ProductUI/Widgets/Look/TextStyle.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

// Twelve short licences of about 1 kB, six of about 8 kB and four of about 26 kB.
std::vector<Acknowledgement> benchPackages() {
  const std::string sentence =
      "Permission is hereby granted, free of charge, to any person obtaining a copy of this software and "
      "associated documentation files, to deal in the Software without restriction, subject to the "
      "following conditions. ";
  std::vector<Acknowledgement> packages;
  for (const auto& [count, sentences] : std::vector<std::pair<int, int>>{{12, 5}, {6, 40}, {4, 130}}) {
    for (int package = 0; package < count; ++package) {
      std::string text;
      for (int line = 0; line < sentences; ++line) text += sentence + (line % 6 == 5 ? "\n\n" : "");
      const std::string name = "package-" + std::to_string(packages.size());
      packages.push_back({name, name, Acknowledgement::Kind::library, "1.0", "MIT", "", {}, text});
    }
  }
  return packages;
}

Task<std::vector<Acknowledgement>> loadBenchPackages() { co_return benchPackages(); }

void showAcknowledgements(benchmark::State& state) {
  ManualExecutor main;
  const auto model = HelpModel::make(
      main, "Quorvel", [] { return ShellShortcuts::defaults(); }, [] { return ShellFolders{"~/P", "~/V"}; },
      &loadBenchPackages, 24);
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
  state.counters["page height"] = view->page()->widget()->height();
}
BENCHMARK(showAcknowledgements)->Name("help acknowledgements page")->Unit(benchmark::kMillisecond);

void layOutInOneDocument(benchmark::State& state) {
  QString texts;
  for (const Acknowledgement& package : benchPackages()) texts += QString::fromStdString(package.text) + "\n\n";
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
