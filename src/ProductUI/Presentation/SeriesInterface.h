#pragma once
// Puts a series of screenshots on screen: a presenter follows the series feature and hands its
// indicator to the status item (the kept count, with the controls behind it) and its notice to the
// notice panel. Made once at launch and kept for the run; nothing shows before start(). Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QString>

#include "CaptureBar/Series/SeriesControlling.h"
#include "ProductUI/Models/Series/SeriesPresenter.h"
#include "ProductUI/Presentation/SeriesNoticePanel.h"
#include "ProductUI/Presentation/SeriesStatusItem.h"
#include "QuorvelCore/Concurrency/Executor.h"

namespace quorvel {

class SeriesInterface {
 public:
  // Where the series shows: the seams that tests fill with doubles.
  struct Surfaces {
    // Where the status item stands.
    std::shared_ptr<StatusItemHost> host;
    SeriesNoticePanel::Presenting presenting;
    // The controls; null: the series controls below the item.
    std::unique_ptr<RecordingControlsShowing> controls;

    // The desktop's tray or a chip, the panel on screen, the series controls.
    static Surfaces live();
  };

  SeriesInterface(Executor& mainExecutor, std::shared_ptr<SeriesControlling> controller, std::string productName,
                  std::optional<QString> menuBarMark, std::function<void()> showLibrary, Surfaces surfaces);
  SeriesInterface(const SeriesInterface&) = delete;
  SeriesInterface& operator=(const SeriesInterface&) = delete;

  // Shows the present state and follows from then on; a second call does nothing.
  void start();

  bool showsMenuBarItem() const { return statusItem_->hasItem(); }
  bool showsNotice() const { return noticePanel_->isVisible(); }

  SeriesStatusItem& statusItem() const { return *statusItem_; }
  SeriesNoticePanel& noticePanel() const { return *noticePanel_; }
  SeriesPresenter& presenter() const { return *presenter_; }

 private:
  std::unique_ptr<SeriesStatusItem> statusItem_;
  std::unique_ptr<SeriesNoticePanel> noticePanel_;
  std::shared_ptr<SeriesPresenter> presenter_;
};

}  // namespace quorvel
