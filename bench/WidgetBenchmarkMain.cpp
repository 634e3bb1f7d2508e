// The main of the benchmarks that make widgets. The application object lives on this stack, so it is
// destroyed when main returns, before the exit handlers tear down the Qt globals that its input
// devices still unregister from: a function-local static application is destroyed after them and
// crashes the process at exit.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "QuorvelCore/Product/NumberLocale.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  quorvel::NumberLocale::useC();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
