#pragma once
// How a series shows itself, when the application has a series model: the status item, the reminder
// and the notices, with the bar's series launcher behind them, and the recovery of the series an
// earlier run left. Main thread only.
#include <memory>

namespace quorvel {

class CaptureWindows;
class LibraryWindow;
class SeriesInterface;
class ShellServices;

class SeriesPresentation {
 public:
  SeriesPresentation(ShellServices& services, CaptureWindows& capture, LibraryWindow& library);
  ~SeriesPresentation();
  SeriesPresentation(const SeriesPresentation&) = delete;
  SeriesPresentation& operator=(const SeriesPresentation&) = delete;

  // Once, at the launch; nothing without a series model.
  void launch();
  void close();

 private:
  ShellServices& services_;
  CaptureWindows& capture_;
  LibraryWindow& library_;
  std::unique_ptr<SeriesInterface> interface_;
};

}  // namespace quorvel
