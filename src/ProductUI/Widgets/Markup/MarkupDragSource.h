#pragma once
// The transparent layer over the status bar's drag handle that drags the finished picture out as a
// file. Entering or pressing it asks the window model for the flattened file, so that it is usually
// ready by the time the pointer has moved 3 points; a drag that has to wait for it starts when it comes,
// but only for the same press with the button still held. Only a file the model hands out is dragged.
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "ProductUI/Widgets/Library/FileDragPress.h"
#include "ProductUI/Widgets/Library/LibraryFileDrag.h"
#include "QuorvelCore/Concurrency/Executor.h"

namespace quorvel {

class MarkupWindowModel;

class MarkupDragSource final : public QWidget {
 public:
  MarkupDragSource(Executor& mainExecutor, std::shared_ptr<MarkupWindowModel> model, QWidget* parent);

  // The live drag unless a test gives its own.
  void setDragStarter(LibraryDragStarter starter) { starter_ = std::move(starter); }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void prepare();
  void startDrag(const std::filesystem::path& file);

  Executor& main_;
  const std::shared_ptr<MarkupWindowModel> model_;
  FileDragPress press_;
  bool waiting_ = false;
  // Only grows: tells a finished preparation whether its press is still the current one.
  std::int64_t pressNumber_ = 0;
  LibraryDragStarter starter_ = startLibraryFileDrag;
};

}  // namespace quorvel
