#pragma once
// The floating shot preview's window: a frameless tool window above other windows that a window manager
// handles, shown without taking the keyboard, on every desktop and left out of task bars and pagers.
// It reports the pointer entering and leaving it, sees key presses before its controls do (a held key
// acts once: its repeats take the usual way), and moves when its background is dragged. Without a
// compositing manager its window is cut to the content's rounded outline.
#include <QPoint>
#include <QWidget>

#include <functional>
#include <optional>

#include "CaptureBar/Keys/CaptureKey.h"

namespace quorvel {

class ShotPreviewPanel final : public QWidget {
 public:
  ShotPreviewPanel();

  // True when the key was used; unset, or declined, the press takes its usual way.
  std::function<bool(const CaptureKey&)> onKey;
  // True when the pointer entered, false when it left.
  std::function<void(bool)> onHover;

  // Takes the content as its only child, at the panel's top-left corner.
  void setContent(QWidget* content);
  QWidget* content() const { return content_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* content_ = nullptr;
  // Where the pointer took the panel, while it is moved by hand.
  std::optional<QPoint> heldAt_;
};

}  // namespace quorvel
