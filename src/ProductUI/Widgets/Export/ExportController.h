#pragma once
// The export window as the rest of the application reaches it: the library asks it to export a
// recording, tells it after a file moved or went, and the quit stops its exports through it; the save
// panel and share picker find their window and anchor here. It owns one window, made at the first
// export and then only ordered in and out; the window never closes, the model's Done orders it out.
// Main thread only; everything it hands out holds it weakly.
#include <filesystem>
#include <memory>

#include "Export/Models/ExportWindowModel.h"
#include "ProductUI/Widgets/CaptureBar/CaptureWindowing.h"

class QKeyEvent;
class QWidget;

namespace quorvel {

class ExportPicturing;
class ExportView;
class ExportWindow;
struct ExportAnchors;

class ExportController final : public std::enable_shared_from_this<ExportController> {
 public:
  // `picture` may be null: the picture pane then shows no picture.
  static std::shared_ptr<ExportController> make(std::shared_ptr<ExportWindowModel> model,
                                                std::shared_ptr<ExportPicturing> picture, CaptureWindowing windowing);
  ~ExportController();
  ExportController(const ExportController&) = delete;
  ExportController& operator=(const ExportController&) = delete;

  // Shows the recording. The one shown already (opening or ready) only comes forward, its trim, choices
  // and export untouched; any other, or one that could not be opened, opens in the same window.
  void exportRecording(const std::filesystem::path& recording, ExportFormat format);
  // After the shown file moved or went: closes the window unless an export runs. True when it did.
  bool fileLeft(const std::filesystem::path& file);
  // Stops every export, waiting at most `seconds` in all; true when all ended in time.
  bool stopForQuit(double seconds) const;
  // The close button: the model's Done, which orders the window out. The window itself never closes.
  void requestClose();

  bool isExporting() const { return model_->isExporting(); }
  bool isShown() const { return isShown_; }
  // Null before the first export.
  QWidget* hostWindow() const;
  ExportView* view() const { return view_; }
  // The view the share picker opens beside; null while the done view shows none.
  QWidget* shareAnchor() const;

 private:
  ExportController(std::shared_ptr<ExportWindowModel> model, std::shared_ptr<ExportPicturing> picture,
                   CaptureWindowing windowing);

  ExportWindow& window();
  void show(ExportWindow& window);
  bool showsFile(const std::filesystem::path& file) const;
  bool takesKey(const QKeyEvent& event);

  const std::shared_ptr<ExportWindowModel> model_;
  const std::shared_ptr<ExportPicturing> picture_;
  const CaptureWindowing windowing_;
  const std::shared_ptr<ExportAnchors> anchors_;
  std::unique_ptr<ExportWindow> window_;
  ExportView* view_ = nullptr;
  bool isShown_ = false;
};

}  // namespace quorvel
