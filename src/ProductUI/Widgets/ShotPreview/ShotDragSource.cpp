#include "ProductUI/Widgets/ShotPreview/ShotDragSource.h"

#include <QMouseEvent>
#include <QPointer>

#include <vector>

namespace quorvel {

ShotDragSource::ShotDragSource(std::filesystem::path file, QImage thumbnail, const QString& help, QWidget* parent)
    : QWidget(parent), file_(std::move(file)), thumbnail_(std::move(thumbnail)) {
  setToolTip(help.toHtmlEscaped());
  setCursor(Qt::OpenHandCursor);
}

void ShotDragSource::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  press_.press(event->position());
  event->accept();
}

void ShotDragSource::mouseReleaseEvent(QMouseEvent* event) {
  press_.end();
  event->accept();
}

void ShotDragSource::mouseMoveEvent(QMouseEvent* event) {
  if (!press_.reaches(event->position())) return;
  // One drag per press.
  press_.end();
  // The drag runs a loop of its own, in which the preview may be dismissed and this view retired;
  // nothing of it is read once the drag ends unless it is still there.
  const QPointer<ShotDragSource> alive(this);
  const LibraryDragStarter starter = starter_;
  const QImage picture = thumbnail_;
  isDragging_ = true;
  const Qt::DropAction dropped =
      starter(*this, std::vector<std::filesystem::path>{file_}, picture, libraryDragFrame(picture, QRectF(rect())));
  if (!alive) return;
  isDragging_ = false;
  if (dropped != Qt::IgnoreAction && onDraggedOut) onDraggedOut();
}

}  // namespace quorvel
