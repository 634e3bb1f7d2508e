#pragma once
// The capture menu: show or hide the capture bar, bring the last screenshot's preview forward (when
// the application has a preview; the item is enabled only while the preview is up, as it does nothing
// otherwise), and stop the running series (when it has a series menu model; the item is enabled exactly
// while a series runs). No item has a keyboard shortcut. The shell hangs the menu in the tray's and the
// windows' menus: there is no global menu bar here.
#include <QMenu>

#include <functional>
#include <memory>

#include "QuorvelCore/Concurrency/Observers.h"

class QAction;

namespace quorvel {

class SeriesMenuModel;

class CaptureCommands final : public QMenu {
 public:
  // A missing goToPreview or series leaves its items out. `previewShown` tells whether there is a
  // preview to go to; it is asked whenever the menu opens.
  CaptureCommands(std::shared_ptr<SeriesMenuModel> series, std::function<void()> showBar,
                  std::function<void()> goToPreview, std::function<bool()> previewShown, QWidget* parent = nullptr);
  ~CaptureCommands() override;

  // Null when left out.
  QAction* goToPreview() const { return goToPreview_; }
  QAction* stopSeries() const { return stopSeries_; }

 private:
  std::shared_ptr<SeriesMenuModel> series_;
  QAction* goToPreview_ = nullptr;
  QAction* stopSeries_ = nullptr;
  Observers::Token token_;
};

}  // namespace quorvel
