#pragma once
// Shows the series' notice in the floating notice panel. The reminder is a question: it takes the
// keyboard. Show opens the library window before the notice is dismissed, and the library window keeps
// the keyboard. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CaptureBar/Series/SeriesControlling.h"
#include "ProductUI/Models/Series/SeriesNotice.h"
#include "ProductUI/Presentation/NoticePanel.h"
#include "QuorvelCore/Concurrency/Executor.h"

namespace quorvel {

class SeriesNoticeView;

class SeriesNoticePanel {
 public:
  using Presenting = NoticePanel::Presenting;

  // `showLibrary` opens the library window; it is called for Show before the notice is dismissed.
  SeriesNoticePanel(Executor& mainExecutor, std::shared_ptr<SeriesControlling> controller, std::string productName,
                    std::function<void()> showLibrary, Presenting presenting);
  SeriesNoticePanel(const SeriesNoticePanel&) = delete;
  SeriesNoticePanel& operator=(const SeriesNoticePanel&) = delete;

  // Shows, replaces or hides the notice.
  void show(const std::optional<SeriesNotice>& notice);

  // The notice meant to be on screen.
  const std::optional<SeriesNotice>& standing() const { return standing_; }
  bool isVisible() const { return panel_.isVisible(); }
  // Null before the first notice.
  NoticePanelWindow* window() const { return panel_.window(); }
  SeriesNoticeView* view() const;

  // The application became the active one.
  void applicationBecameActive() { panel_.applicationBecameActive(); }

 private:
  void chosen(SeriesNotice::Action action);

  Executor& main_;
  std::shared_ptr<SeriesControlling> controller_;
  std::string productName_;
  std::function<void()> showLibrary_;
  std::optional<SeriesNotice> standing_;
  NoticePanel panel_;
};

}  // namespace quorvel
