#pragma once
// The floating panel that shows the notices of recordings or series: made at the first notice, then
// only shown, filled anew and hidden. A panel that is already up keeps its place, and a new notice
// takes the old one's place in it; one that was hidden is centred on the primary screen's usable area.
// A question takes the keyboard; every other notice comes to the front without taking the keyboard
// from the window that has it. When the application becomes active while a notice stands unanswered,
// the panel takes the keyboard; an answered one is on its way out and leaves the keyboard where it is.
// Main thread only.
#include <functional>
#include <memory>

#include <QMetaObject>
#include <QRect>
#include <QString>

class QWidget;

namespace quorvel {

class NoticePanelWindow;

class NoticePanel {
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

  NoticePanel(QString title, Presenting presenting);
  ~NoticePanel();
  NoticePanel(const NoticePanel&) = delete;
  NoticePanel& operator=(const NoticePanel&) = delete;

  // Puts `content` up in place of the notice before, taking the keyboard when `key`; null hides the
  // panel.
  void show(QWidget* content, bool key);
  // A button of the standing notice was chosen.
  void answered() { answered_ = true; }

  bool isVisible() const;
  // Null before the first notice.
  NoticePanelWindow* window() const { return window_.get(); }
  QWidget* content() const;

  // The application became the active one.
  void applicationBecameActive();

 private:
  QString title_;
  Presenting presenting_;
  bool standing_ = false;
  bool answered_ = false;
  std::unique_ptr<NoticePanelWindow> window_;
  QMetaObject::Connection activation_;
};

}  // namespace quorvel
