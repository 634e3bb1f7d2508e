#pragma once
// The scrolled area that holds a screenshot's canvas. It takes the keyboard (without a focus ring) and
// offers the zoom keys, by the characters a press types: "+" and "=" zoom in, "-" out, "0" fits and
// "1" shows the actual size. Other presses pass on; shortcuts come first, so Ctrl+0 stays with the
// window's menu.
#include <functional>
#include <optional>

#include <QScrollArea>
#include <QString>

namespace quorvel {

class LibraryShotPictureArea final : public QScrollArea {
 public:
  enum class ZoomKey { in, out, fit, actualSize };

  LibraryShotPictureArea(std::function<void(ZoomKey)> zoom, QWidget* parent = nullptr);

  // The key of the characters a press typed, when they are one.
  static std::optional<ZoomKey> zoomKey(const QString& typed);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void(ZoomKey)> zoom_;
};

}  // namespace quorvel
