#pragma once
// The settings window: a tab per pane over the pane's form, 580 wide, as tall as the selected pane
// asks, up to the usable height of the screen, the pane scrolling inside when taller. The window is made
// at the first show() and kept; its tab follows the parts' selection, so a reopened window shows the
// pane last chosen. It keeps its place (centred at first, then wherever the person moves it) as its
// height changes: a pane too tall for the room below lifts it only as far as the screen needs, and a
// shorter pane puts it back. Escape closes it. Main thread only.
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "ProductUI/Models/Settings/SettingsParts.h"
#include "ProductUI/Widgets/CaptureBar/CaptureWindowing.h"

class QTabWidget;
class QWidget;

namespace quorvel {

class SettingsWindowController final {
 public:
  static constexpr int width = 580;

  SettingsWindowController(SettingsParts parts, CaptureWindowing windowing);
  ~SettingsWindowController();
  SettingsWindowController(const SettingsWindowController&) = delete;
  SettingsWindowController& operator=(const SettingsWindowController&) = delete;

  // Makes the window the first time, then brings it to the front with the selected pane.
  void show();

  // Null before the first show().
  QWidget* window() const { return window_.get(); }
  QTabWidget* tabs() const { return tabs_; }
  // The panes in the tabs' order.
  const std::vector<SettingsPane>& panes() const { return panes_; }
  // Null before the first show().
  QWidget* paneView(SettingsPane pane) const;

  // The tab symbol of each pane.
  static QString symbolName(SettingsPane pane);

 private:
  void makeWindow();
  void selectTab(int index);
  void fitHeight();
  // Within the screen, as near the window's place as its height lets it stand.
  void keepPlace(const QRect& area);

  SettingsParts parts_;
  CaptureWindowing windowing_;
  std::unique_ptr<QWidget> window_;
  QTabWidget* tabs_ = nullptr;
  std::vector<SettingsPane> panes_;
  std::vector<QWidget*> views_;
  // The window frame's top-left corner where it belongs, once it has been placed, and where the
  // controller last put it: a window found elsewhere was moved by the person, and belongs there now.
  std::optional<QPoint> place_;
  QPoint placed_;
};

}  // namespace quorvel
