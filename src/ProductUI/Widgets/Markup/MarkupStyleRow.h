#pragma once
// The left part of the markup toolbar's second row: while the crop tool is chosen, Apply, Cancel,
// Remove and the size of the crop being edited; otherwise the style of the kind of annotation in play,
// its colour and its thickness, mosaic or text size, and Edit text for a selected text. Every group is
// made once and shown or hidden as the models change; the swatches are made again when the colours on
// offer change. Of the models it keeps nothing; texts are worded again only when what they say changes.
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "Markup/Document/MarkupColor.h"
#include "Markup/Document/MarkupShapeKind.h"
#include "QuorvelCore/Concurrency/Observers.h"

class QHBoxLayout;

namespace quorvel {

class MarkupEditorModel;
class MarkupWindowModel;
class StyledButton;
class TokenLabel;

class MarkupStyleRow final : public QWidget {
 public:
  explicit MarkupStyleRow(std::shared_ptr<MarkupWindowModel> model, QWidget* parent = nullptr);
  ~MarkupStyleRow() override;

  // Brings every control up to the models.
  void sync();

  TokenLabel* colorLabel() const { return colorLabel_; }
  const std::vector<StyledButton*>& swatches() const { return swatches_; }
  TokenLabel* weightLabel() const { return weightLabel_; }
  const std::array<StyledButton*, 3>& weightButtons() const { return weights_; }
  const std::array<StyledButton*, 3>& sizeButtons() const { return sizes_; }
  StyledButton* editTextButton() const { return editText_; }
  StyledButton* applyButton() const { return apply_; }
  StyledButton* cancelButton() const { return cancel_; }
  StyledButton* removeButton() const { return remove_; }
  TokenLabel* cropSizeLabel() const { return cropSize_; }

 private:
  void followEditor();
  void makeSwatches(const std::vector<MarkupColor>& colors);
  void syncStyle(MarkupEditorModel& editor);
  void syncCrop(MarkupEditorModel& editor);

  const std::shared_ptr<MarkupWindowModel> model_;
  QHBoxLayout* layout_ = nullptr;
  TokenLabel* colorLabel_ = nullptr;
  QWidget* swatchBox_ = nullptr;
  std::vector<MarkupColor> swatchColors_;
  // The kind whose wording the weight buttons carry; worded again only when another is in play.
  std::optional<MarkupShapeKind> wordedKind_;
  std::vector<StyledButton*> swatches_;
  TokenLabel* weightLabel_ = nullptr;
  std::array<StyledButton*, 3> weights_{};
  std::array<StyledButton*, 3> sizes_{};
  QWidget* editTextBox_ = nullptr;
  StyledButton* editText_ = nullptr;
  StyledButton* apply_ = nullptr;
  StyledButton* cancel_ = nullptr;
  StyledButton* remove_ = nullptr;
  TokenLabel* cropSize_ = nullptr;
  Observers::Token modelToken_;
  Observers::Token editorToken_;
  std::weak_ptr<MarkupEditorModel> observedEditor_;
};

}  // namespace quorvel
