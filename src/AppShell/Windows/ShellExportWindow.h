#pragma once
// The one export window of the application, made at the first export: its save panel and share sheet
// open over it, the GIFs it exports go to the library, and the quit stops a running export. Main thread
// only.
#include <filesystem>
#include <memory>

namespace quorvel {

class ExportController;
class ShellServices;

class ShellExportWindow {
 public:
  explicit ShellExportWindow(ShellServices& services);
  ShellExportWindow(const ShellExportWindow&) = delete;
  ShellExportWindow& operator=(const ShellExportWindow&) = delete;

  // Makes the window's controller when it is missing.
  const std::shared_ptr<ExportController>& get();
  // None before the first export; the slot stays where it is for as long as this window object.
  const std::shared_ptr<ExportController>& peek() const { return controller_; }

  // The library's Export: the recording opens in the export window as an MPEG-4 movie.
  void exportRecording(const std::filesystem::path& recording);

 private:
  ShellServices& services_;
  std::shared_ptr<ExportController> controller_;
};

}  // namespace quorvel
