#pragma once
// Shows the recording's notice in the floating notice panel: the consent reminder and the microphone
// questions take the keyboard; the end of a recording and recovered recordings come to the front
// without taking it. A button's operation runs as a task on the main executor; the panel hides or
// changes only when the feature's next notice comes. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "ProductUI/Models/Recording/RecordingNotice.h"
#include "ProductUI/Presentation/NoticePanel.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "Recording/RecordingControlling.h"

namespace quorvel {

class RecordingNoticeView;

class RecordingNoticePanel {
 public:
  RecordingNoticePanel(Executor& mainExecutor, std::shared_ptr<RecordingControlling> controller,
                       std::string productName, NoticePanel::Presenting presenting);
  RecordingNoticePanel(const RecordingNoticePanel&) = delete;
  RecordingNoticePanel& operator=(const RecordingNoticePanel&) = delete;

  // Shows, replaces or hides the notice.
  void show(const std::optional<RecordingNotice>& notice);

  // The notice meant to be on screen.
  const std::optional<RecordingNotice>& standing() const { return standing_; }
  bool isVisible() const { return panel_.isVisible(); }
  // Null before the first notice.
  NoticePanelWindow* window() const { return panel_.window(); }
  RecordingNoticeView* view() const;

  // The application became the active one.
  void applicationBecameActive() { panel_.applicationBecameActive(); }

 private:
  Executor& main_;
  std::shared_ptr<RecordingControlling> controller_;
  std::string productName_;
  std::optional<RecordingNotice> standing_;
  NoticePanel panel_;
};

}  // namespace quorvel
