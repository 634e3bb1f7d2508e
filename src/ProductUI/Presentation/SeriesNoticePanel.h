#pragma once
// Shows the series' notice in a floating panel: made at the first notice, then only shown, filled
// anew and hidden. A panel that is already up keeps its place; one that was hidden is centred on the
// primary screen's usable area. The reminder is a question: it takes the keyboard. Every other notice
// comes to the front without taking the keyboard from the window that has it. When the application
// becomes active while a notice stands unanswered, the panel takes the keyboard (an answered one is on
// its way out: Show's library window keeps the keyboard). Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QMetaObject>
#include <QRect>

#include "CaptureBar/Series/SeriesControlling.h"
#include "ProductUI/Models/Series/SeriesNotice.h"
#include "QuorvelCore/Concurrency/Executor.h"

class QWidget;

namespace quorvel {

class NoticePanelWindow;
class SeriesNoticeView;

class SeriesNoticePanel {
 public:
  // How the panel goes on screen.
  struct Presenting {
    // Orders the panel front; with `key`, the application is activated and the panel takes the
    // keyboard.
    std::function<void(QWidget&, bool key)> show;
    std::function<void(QWidget&)> makeKey;
    // The primary screen's usable area in Qt's global space.
    std::function<QRect()> usableArea;

    static Presenting onScreen();
  };

  // `showLibrary` opens the library window; it is called for Show before the notice is dismissed.
  SeriesNoticePanel(Executor& mainExecutor, std::shared_ptr<SeriesControlling> controller, std::string productName,
                    std::function<void()> showLibrary, Presenting presenting);
  ~SeriesNoticePanel();
  SeriesNoticePanel(const SeriesNoticePanel&) = delete;
  SeriesNoticePanel& operator=(const SeriesNoticePanel&) = delete;

  // Shows, replaces or hides the notice.
  void show(const std::optional<SeriesNotice>& notice);

  // The notice meant to be on screen.
  const std::optional<SeriesNotice>& standing() const { return standing_; }
  bool isVisible() const;
  // Null before the first notice.
  NoticePanelWindow* window() const { return window_.get(); }
  SeriesNoticeView* view() const;

  // The application became the active one.
  void applicationBecameActive();

 private:
  void chosen(SeriesNotice::Action action);

  Executor& main_;
  std::shared_ptr<SeriesControlling> controller_;
  std::string productName_;
  std::function<void()> showLibrary_;
  Presenting presenting_;
  std::optional<SeriesNotice> standing_;
  // A button of the standing notice was chosen.
  bool answered_ = false;
  std::unique_ptr<NoticePanelWindow> window_;
  QMetaObject::Connection activation_;
};

}  // namespace quorvel
