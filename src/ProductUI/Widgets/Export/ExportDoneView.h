#pragma once
// The lower pane of the export window after a finished export: the success title, the file's name and
// facts, a line saying so when nothing could show the file or take it to share, and a row with the drag handle, Reveal
// and Share on the leading side and Export again and Done on the trailing side. A zero-size child of Share is the
// anchor the share picker opens beside.
#include <QWidget>

#include <memory>

#include "Export/Values/ExportedFile.h"
#include "QuorvelCore/Concurrency/Observers.h"

namespace quorvel {

class ExportDragSource;
class ExportFileNameLabel;
class ExportWindowModel;
class StyledButton;
class TokenLabel;
struct ExportAnchors;

class ExportDoneView final : public QWidget {
 public:
  ExportDoneView(std::shared_ptr<ExportWindowModel> model, const ExportedFile& file,
                 std::shared_ptr<ExportAnchors> anchors, QWidget* parent = nullptr);

  void setFile(const ExportedFile& file);

  ExportFileNameLabel* fileName() const { return name_; }
  TokenLabel* facts() const { return facts_; }
  // Shown while nothing could show the file.
  TokenLabel* revealFailure() const { return revealFailure_; }
  // Shown while nothing could take the file to share it.
  TokenLabel* shareFailure() const { return shareFailure_; }
  QWidget* dragHandle() const { return handle_; }
  ExportDragSource* dragSource() const { return dragSource_; }
  StyledButton* revealButton() const { return reveal_; }
  StyledButton* shareButton() const { return share_; }
  StyledButton* againButton() const { return again_; }
  StyledButton* doneButton() const { return done_; }

 private:
  const std::shared_ptr<ExportWindowModel> model_;
  ExportFileNameLabel* name_ = nullptr;
  TokenLabel* facts_ = nullptr;
  TokenLabel* revealFailure_ = nullptr;
  TokenLabel* shareFailure_ = nullptr;
  QWidget* handle_ = nullptr;
  ExportDragSource* dragSource_ = nullptr;
  StyledButton* reveal_ = nullptr;
  StyledButton* share_ = nullptr;
  StyledButton* again_ = nullptr;
  StyledButton* done_ = nullptr;
  Observers::Token token_;
};

}  // namespace quorvel
