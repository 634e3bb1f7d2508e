#pragma once
// Puts a recording on screen: a presenter follows the recording feature and hands its indicator to the
// status item (dot, clock and mark, with the controls behind it and the Recording menu as its context
// menu) and its notice to the notice panel. Made once at launch and kept for the run; nothing shows
// before start(). Main thread only.
#include <memory>
#include <optional>
#include <string>

#include <QString>

#include "ProductUI/Models/Recording/RecordingPresenter.h"
#include "ProductUI/Presentation/RecordingNoticePanel.h"
#include "ProductUI/Presentation/RecordingStatusItem.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "Recording/RecordingControlling.h"

class QMenu;

namespace quorvel {

class RecordingInterface {
 public:
  // Where the recording shows: the seams that tests fill with doubles.
  struct Surfaces {
    // Where the status item stands.
    std::shared_ptr<StatusItemHost> host;
    NoticePanel::Presenting presenting;
    // The controls; null: the recording controls below the item.
    std::unique_ptr<RecordingControlsShowing> controls;

    // The desktop's tray or a chip, the panel on screen, the recording controls.
    static Surfaces live();
  };

  // `menu`, the Recording menu, stays the caller's and must outlive the interface.
  RecordingInterface(Executor& mainExecutor, std::shared_ptr<RecordingControlling> controller, std::string productName,
                     std::optional<QString> menuBarMark, QMenu* menu, Surfaces surfaces);
  RecordingInterface(const RecordingInterface&) = delete;
  RecordingInterface& operator=(const RecordingInterface&) = delete;

  // Shows the present state and follows from then on; a second call does nothing.
  void start();

  bool showsMenuBarItem() const { return statusItem_->hasItem(); }
  bool showsNotice() const { return noticePanel_->isVisible(); }

  RecordingStatusItem& statusItem() const { return *statusItem_; }
  RecordingNoticePanel& noticePanel() const { return *noticePanel_; }
  RecordingPresenter& presenter() const { return *presenter_; }

 private:
  std::unique_ptr<RecordingStatusItem> statusItem_;
  std::unique_ptr<RecordingNoticePanel> noticePanel_;
  std::shared_ptr<RecordingPresenter> presenter_;
};

}  // namespace quorvel
