#pragma once
// The capture bar's windows: the bar's overlays over every display with its global shortcut, the
// floating preview of the last shot, and the capture menus that hang in the tray and the windows' bars.
// The models are made at their first use; the shot preview opens its shots in the markup editor.
// Main thread only.
#include <memory>
#include <optional>
#include <string>

class QMenu;
class QWidget;

namespace quorvel {

class CaptureBarModel;
class CaptureOverlayController;
class CaptureSettingsModel;
class ShellMarkupEditor;
class SeriesMenuModel;
class ShellServices;
class ShotPreviewController;
class ShotPreviewModel;

class CaptureWindows {
 public:
  struct Parts {
    std::shared_ptr<ShotPreviewModel> preview;
    std::shared_ptr<CaptureBarModel> bar;
    std::shared_ptr<CaptureSettingsModel> settings;
  };

  CaptureWindows(ShellServices& services, ShellMarkupEditor& editor);
  ~CaptureWindows();
  CaptureWindows(const CaptureWindows&) = delete;
  CaptureWindows& operator=(const CaptureWindows&) = delete;

  // The preview, the bar and the capture settings, made at the first call.
  Parts& getParts();

  // The launch's steps: the bar's overlays and its shortcut, then the shot preview.
  void launchBar();
  void launchShotPreview();
  // The Capture command: toggles the bar once it is in place, else nothing.
  void toggleBar();
  // A capture menu of its own for each menu it hangs in.
  QMenu* makeCommands(QWidget* parent);
  // The capture shortcut in force as this desktop writes key caps, none while it is refused.
  std::optional<std::string> shortcutLabel();

  void closeShotPreview();
  void closeBar();

 private:
  ShellServices& services_;
  ShellMarkupEditor& editor_;
  std::optional<Parts> parts_;
  std::unique_ptr<CaptureOverlayController> overlay_;
  std::unique_ptr<ShotPreviewController> shotPreview_;
  std::shared_ptr<SeriesMenuModel> seriesMenu_;
};

}  // namespace quorvel
