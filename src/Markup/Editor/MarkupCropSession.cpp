#include "Markup/Editor/MarkupEditorModel.h"

#include <algorithm>

namespace quorvel {

std::optional<MarkupRect> MarkupEditorModel::validCrop(const MarkupRect& rect) const {
  const MarkupPixelSize size = picture_.pixelSize;
  const std::optional<MarkupPixelRect> pixels = MarkupPixelRect::covering(rect, size);
  if (!pixels) return std::nullopt;
  if (pixels->width < std::min<std::int64_t>(std::int64_t(minimumCrop), size.width) ||
      pixels->height < std::min<std::int64_t>(std::int64_t(minimumCrop), size.height)) {
    return std::nullopt;
  }
  return pixels->rect();
}

void MarkupEditorModel::applyCrop() {
  if (tool_ != MarkupTool::crop) return;
  endGesture();
  const MarkupDocument before = document_;
  std::optional<MarkupPixelRect> crop;
  if (cropEdit_) crop = MarkupPixelRect::covering(*cropEdit_, picture_.pixelSize);
  if (crop && *crop == MarkupPixelRect{0, 0, picture_.pixelSize.width, picture_.pixelSize.height}) crop.reset();
  if (document_.crop != crop) {
    document_.crop = crop;
    notifyChanged();
  }
  assign(cropEdit_, std::optional<MarkupRect>());
  if (toolBeforeCrop_ != tool_) assign(tool_, toolBeforeCrop_);
  commit(before, std::nullopt);
}

void MarkupEditorModel::cancelCrop() {
  if (tool_ != MarkupTool::crop) return;
  cancelGesture();
  assign(cropEdit_, std::optional<MarkupRect>());
  if (toolBeforeCrop_ != tool_) assign(tool_, toolBeforeCrop_);
}

bool MarkupEditorModel::removeCrop() {
  commitText();
  endGesture();
  if (tool_ == MarkupTool::crop) assign(cropEdit_, std::optional(bounds()));
  if (!document_.crop) return false;
  const MarkupDocument before = document_;
  document_.crop.reset();
  notifyChanged();
  commit(before, std::nullopt);
  return true;
}

void MarkupEditorModel::nudgeCrop(MarkupDirection direction, bool large, bool resize) {
  if (!cropEdit_) return;
  const double width = double(picture_.pixelSize.width);
  const double height = double(picture_.pixelSize.height);
  const auto [dx, dy] = unit(direction);
  const double distance = step(large).first;
  MarkupRect changed = *cropEdit_;
  if (resize) {
    changed.width = std::min(std::max(std::min(width, minimumCrop), changed.width + dx * distance), width - changed.x);
    changed.height =
        std::min(std::max(std::min(height, minimumCrop), changed.height + dy * distance), height - changed.y);
  } else {
    changed.x = std::min(std::max(changed.x + dx * distance, 0.0), std::max(width - changed.width, 0.0));
    changed.y = std::min(std::max(changed.y + dy * distance, 0.0), std::max(height - changed.height, 0.0));
  }
  if (const std::optional<MarkupRect> valid = validCrop(changed)) assign(cropEdit_, valid);
}

bool MarkupEditorModel::placeInMiddle() {
  commitText();
  endGesture();
  const MarkupRect visible = visibleRect();
  const double centerX = visible.x + visible.width / 2;
  const double centerY = visible.y + visible.height / 2;
  const double halfWidth = std::max(1.0, visible.width / 8);
  const double halfHeight = std::max(1.0, visible.height / 8);
  const MarkupPoint left{centerX - halfWidth, centerY};
  const MarkupPoint right{centerX + halfWidth, centerY};
  const MarkupRect middle{centerX - halfWidth, centerY - halfHeight, 2 * halfWidth, 2 * halfHeight};
  std::optional<MarkupShape> shape;
  switch (tool_) {
    case MarkupTool::select:
    case MarkupTool::crop:
      return false;
    case MarkupTool::text:
      beginNewText(left);
      return true;
    case MarkupTool::arrow:
      shape = MarkupShape{MarkupArrow{left.tidy(), right.tidy(), style_.color, 0}};
      break;
    case MarkupTool::box:
      shape = MarkupShape{MarkupBox{middle.tidy(), style_.color, 0}};
      break;
    case MarkupTool::highlighter:
      shape = MarkupShape{MarkupHighlight{{left.tidy(), right.tidy()}, style_.highlighterColor, 0}};
      break;
    case MarkupTool::pixelate:
      shape = MarkupShape{pixelate(middle)};
      break;
  }
  const MarkupDocument before = document_;
  MarkupAnnotation added = newAnnotation(std::move(*shape));
  const Uuid id = added.id;
  document_.annotations.push_back(std::move(added));
  notifyChanged();
  select(id);
  commit(before, std::nullopt);
  return true;
}

}  // namespace quorvel
