#pragma once
// The floating shot preview's content: the shot's picture (or a notice that there is none) with a
// close button and, when there is a file to drag, a drag source over it; a row of buttons sharing
// its width (Annotate when an annotator is wired in, Copy, Show in Files, Move to Trash), each naming
// its key in its tool tip; and a status line with the model's notice or the shot's pixel size. Every
// action is the model's; the view is made anew for each shot shown.
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>

#include "CaptureBar/Shots/ShotPreviewModel.h"
#include "ProductUI/Widgets/Look/OutlinedPanel.h"

class QLabel;

namespace quorvel {

class ShotDragSource;
class StyledButton;

class ShotPreviewView final : public OutlinedPanel {
 public:
  ShotPreviewView(Executor& mainExecutor, std::shared_ptr<ShotPreviewModel> model, std::optional<QImage> thumbnail,
                  std::optional<std::filesystem::path> dragFile, QWidget* parent = nullptr);
  ~ShotPreviewView() override;

  static constexpr int width = 320;
  static constexpr int pictureHeight = 160;

  // In their order in the row.
  const std::vector<StyledButton*>& buttons() const { return buttons_; }
  StyledButton* closeButton() const { return close_; }
  // Null without a drag file or a shot.
  ShotDragSource* dragSource() const { return dragSource_; }
  QLabel* statusLine() const { return status_; }
  // The size of the picture shown; empty without one.
  QSize thumbnailSize() const { return thumbnailSize_; }

 private:
  void updateStatus();

  Executor& main_;
  std::shared_ptr<ShotPreviewModel> model_;
  QWidget* picture_ = nullptr;
  QSize thumbnailSize_;
  ShotDragSource* dragSource_ = nullptr;
  StyledButton* close_ = nullptr;
  std::vector<StyledButton*> buttons_;
  QLabel* status_ = nullptr;
  Observers::Token token_;
};

}  // namespace quorvel
