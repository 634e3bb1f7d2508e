#pragma once
// The capture interface's floating panels: frameless, above other windows, bypassing the window
// manager so that they cover exact display frames on every workspace, with a see-through background.
// An overlay covers one display and never takes the keyboard; the bar's panel takes the keyboard and
// hands every key press to its handler first. Its window is cut to the bar's rounded outline, so that
// the corners show what lies beneath even where see-through windows do not.
#include <QWidget>

#include <functional>

#include "CaptureBar/Keys/CaptureKey.h"

class QRect;

namespace quorvel {

// Whether a panel keeps its place: it floats above other windows, bypasses the window manager and is
// see-through; an overlay also never takes the keyboard.
bool panelKeepsItsPlace(const QWidget& panel);

class CaptureOverlayPanel final : public QWidget {
 public:
  explicit CaptureOverlayPanel(const QRect& frame);

  // Lets pointer events through to the windows beneath. The window stays mapped: its input shape
  // becomes empty.
  void setIgnoresPointer(bool ignores);
  bool ignoresPointer() const;

 protected:
  // At 150 % or 200 % Qt tells the pointer on the display's last column or row of device pixels as the
  // point just past the panel's content, and hands its events to the panel itself: they go on to the
  // content, which reads the pointer to the pixel.
  bool event(QEvent* event) override;
};

class CaptureBarPanel final : public QWidget {
 public:
  CaptureBarPanel();

  // Takes the content as its child; the panel is sized by its controller.
  void setContent(QWidget* content);
  QWidget* content() const { return content_; }

  // Sees every key press before the panel's controls do; true when it used the key. Unset, or when it
  // declines, the press takes its usual way.
  std::function<bool(const CaptureKey&)> onKey;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* content_ = nullptr;
};

}  // namespace quorvel
