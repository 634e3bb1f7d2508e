#pragma once
// The transparent layer over the done view's drag handle that drags the exported file out: a press
// that moves 3 points starts one drag of the file, offered as a copy and refused by our own windows.
// The file is there already, so nothing is waited for.
#include <QWidget>

#include <filesystem>

#include "ProductUI/Widgets/Library/FileDragPress.h"
#include "ProductUI/Widgets/Library/LibraryFileDrag.h"

namespace quorvel {

class ExportDragSource final : public QWidget {
 public:
  ExportDragSource(std::filesystem::path file, QWidget* parent);

  const std::filesystem::path& file() const { return file_; }
  // A pending press stays.
  void setFile(std::filesystem::path file) { file_ = std::move(file); }
  bool isPressPending() const { return press_.isPending(); }

  // The live drag unless a test gives its own.
  void setDragStarter(LibraryDragStarter starter) { starter_ = std::move(starter); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::filesystem::path file_;
  FileDragPress press_;
  LibraryDragStarter starter_ = startLibraryFileDrag;
};

}  // namespace quorvel
