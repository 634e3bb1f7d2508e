#include "ProductUI/Widgets/Markup/MarkupDragSource.h"

#include <QMouseEvent>
#include <QPointer>

#include <cmath>
#include <utility>
#include <vector>

#include "Markup/Window/MarkupWindowModel.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {

MarkupDragSource::MarkupDragSource(Executor& mainExecutor, std::shared_ptr<MarkupWindowModel> model, QWidget* parent)
    : QWidget(parent), main_(mainExecutor), model_(std::move(model)) {}

void MarkupDragSource::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  prepare();
}

void MarkupDragSource::mousePressEvent(QMouseEvent* event) {
  pressedAt_ = event->position();
  waiting_ = false;
  ++press_;
  prepare();
  event->accept();
}

void MarkupDragSource::mouseReleaseEvent(QMouseEvent* event) {
  pressedAt_.reset();
  waiting_ = false;
  ++press_;
  event->accept();
}

void MarkupDragSource::mouseMoveEvent(QMouseEvent* event) {
  if (!pressedAt_) return;
  const QPointF moved = event->position() - *pressedAt_;
  if (std::hypot(moved.x(), moved.y()) < dragDistance) return;
  if (const std::optional<std::filesystem::path> ready = model_->readyFlattenedFile()) {
    pressedAt_.reset();
    waiting_ = false;
    startDrag(*ready);
    return;
  }
  waiting_ = true;
}

// The file is left for the next drag when its press has ended by the time it comes.
void MarkupDragSource::prepare() {
  spawn(main_, [source = QPointer<MarkupDragSource>(this), model = model_, press = press_]() -> Task<void> {
    const std::optional<std::filesystem::path> file = co_await model->flattenedFile();
    if (!source || !file || source->press_ != press || !source->waiting_) co_return;
    source->waiting_ = false;
    source->pressedAt_.reset();
    source->startDrag(*file);
  });
}

void MarkupDragSource::startDrag(const std::filesystem::path& file) {
  if (!model_->handsOut(file)) return;
  // The handle as drawn beneath this layer.
  const QImage picture = parentWidget() != nullptr ? parentWidget()->grab(geometry()).toImage() : QImage();
  const LibraryDragStarter starter = starter_;
  starter(*this, std::vector<std::filesystem::path>{file}, picture, QRectF(rect()));
}

}  // namespace quorvel
