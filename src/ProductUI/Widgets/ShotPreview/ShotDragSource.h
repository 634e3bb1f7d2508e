#pragma once
// The shot preview's picture as a drag source: a press followed by a movement of 3 points or more
// drags the shot file out, as a file URL that other applications copy and our own drop targets refuse.
// A drop that a target took calls onDraggedOut; a drag given up leaves the preview as it was. The file
// is never deleted here.
#include <QImage>
#include <QWidget>

#include <filesystem>
#include <functional>

#include "ProductUI/Widgets/Library/FileDragPress.h"
#include "ProductUI/Widgets/Library/LibraryFileDrag.h"

namespace quorvel {

class ShotDragSource final : public QWidget {
 public:
  ShotDragSource(std::filesystem::path file, QImage thumbnail, const QString& help, QWidget* parent);

  std::function<void()> onDraggedOut;
  const std::filesystem::path& file() const { return file_; }
  // A drag from it runs its loop.
  bool isDragging() const { return isDragging_; }
  // The live drag unless a test gives its own.
  void setDragStarter(LibraryDragStarter starter) { starter_ = std::move(starter); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::filesystem::path file_;
  QImage thumbnail_;
  FileDragPress press_;
  bool isDragging_ = false;
  LibraryDragStarter starter_ = startLibraryFileDrag;
};

}  // namespace quorvel
