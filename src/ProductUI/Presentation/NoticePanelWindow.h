#pragma once
// The floating window of the notices of recordings and series: frameless, above other windows, our
// panel, on every desktop, titled with the product name. A drag on its background moves it; Escape
// and Return go to its notice, which has the keyboard inside it.
#include <optional>

#include <QPoint>
#include <QWidget>

namespace quorvel {

class NoticePanelWindow final : public QWidget {
 public:
  explicit NoticePanelWindow(const QString& title);

  // Puts `content` in the window in place of the one before, which goes; the window takes its size.
  void setContent(QWidget* content);
  QWidget* content() const { return content_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QWidget* content_ = nullptr;
  // Where the window manager cannot move the window, it is moved by hand from here.
  std::optional<QPoint> dragOffset_;
};

}  // namespace quorvel
