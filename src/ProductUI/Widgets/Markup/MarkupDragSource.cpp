/*
 * Turns a press and enough movement into one drag of the flattened picture. Entering and pressing
 * both run prepare(), which awaits the file in a task. A move that finds the file ready starts the
 * drag itself; otherwise it sets waiting_, which permits the task to start it.
 */
#include "ProductUI/Widgets/Markup/MarkupDragSource.h"

#include <QMouseEvent>
#include <QPointer>

#include <utility>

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
  press_.press(event->position());
  waiting_ = false;
  // Raised at press and release alike: a task that captured 4 finds 5 after the release and gives
  // up.
  ++pressNumber_;
  prepare();
  event->accept();
}

void MarkupDragSource::mouseReleaseEvent(QMouseEvent* event) {
  press_.end();
  waiting_ = false;
  ++pressNumber_;
  event->accept();
}

void MarkupDragSource::mouseMoveEvent(QMouseEvent* event) {
  if (!press_.reaches(event->position())) return;
  if (const std::optional<std::filesystem::path> ready = model_->readyFlattenedFile()) {
    // Settled before startDrag(), since this widget may be gone when that returns.
    press_.end();
    waiting_ = false;
    startDrag(*ready);
    return;
  }
  waiting_ = true;
}

// The file is left for the next drag when its press has ended by the time it comes.
void MarkupDragSource::prepare() {
  // The guarded pointer turns null if the widget goes during the wait; the shared model is kept
  // alive by its capture.
  spawn(main_, [source = QPointer<MarkupDragSource>(this), model = model_, press = pressNumber_]() -> Task<void> {
    const std::optional<std::filesystem::path> file = co_await model->flattenedFile();
    if (!source || !file || source->pressNumber_ != press || !source->waiting_) co_return;
    source->waiting_ = false;
    source->press_.end();
    source->startDrag(*file);
  });
}

void MarkupDragSource::startDrag(const std::filesystem::path& file) {
  if (!model_->handsOut(file)) return;
  // A copy: this layer may be gone when the drag returns.
  const LibraryDragStarter starter = starter_;
  startLayerFileDrag(*this, file, starter);
}

}  // namespace quorvel
