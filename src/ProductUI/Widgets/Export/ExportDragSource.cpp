/*
 * Turns a press that travels far enough into one drag of the file, with the press state shared by
 * the three mouse handlers.
 */
#include "ProductUI/Widgets/Export/ExportDragSource.h"

#include <QMouseEvent>

#include <utility>

namespace quorvel {

ExportDragSource::ExportDragSource(std::filesystem::path file, QWidget* parent)
    : QWidget(parent), file_(std::move(file)) {}

void ExportDragSource::mousePressEvent(QMouseEvent* event) {
  press_.press(event->position());
  event->accept();
}

void ExportDragSource::mouseReleaseEvent(QMouseEvent* event) {
  press_.end();
  event->accept();
}

void ExportDragSource::mouseMoveEvent(QMouseEvent* event) {
  if (!press_.reaches(event->position())) return;
  // Ended before the drag starts, since the drag may take over the mouse and the release may not
  // arrive here.
  press_.end();
  // Copies: this layer may be gone when the drag returns.
  const LibraryDragStarter starter = starter_;
  const std::filesystem::path file = file_;
  startLayerFileDrag(*this, file, starter);
}

}  // namespace quorvel
