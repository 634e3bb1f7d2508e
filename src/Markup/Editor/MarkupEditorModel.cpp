#include "Markup/Editor/MarkupEditorModel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Markup/Geometry/MarkupRectHandles.h"

namespace quorvel {
namespace {

// Half the stroke, at least half a pixel, so that a hairline still has an area to overlap or be hit.
double markupVisibilityMargin(const MarkupShape& shape) {
  const auto halfStroke = [](double width) { return std::max(width / 2, 0.5); };
  if (const auto* arrow = std::get_if<MarkupArrow>(&shape.value)) return halfStroke(arrow->width);
  if (const auto* box = std::get_if<MarkupBox>(&shape.value)) return halfStroke(box->width);
  if (const auto* stroke = std::get_if<MarkupHighlight>(&shape.value)) return halfStroke(stroke->width);
  return 0.5;
}

std::vector<MarkupHandlePlace> markupHandlePlacesOfRect(const MarkupRect& rect) {
  std::vector<MarkupHandlePlace> places;
  places.reserve(rectangleMarkupHandles.size());
  for (const MarkupHandle handle : rectangleMarkupHandles) {
    places.push_back({handle, *MarkupRectHandles::point(rect, handle)});
  }
  return places;
}

}  // namespace

std::shared_ptr<MarkupEditorModel> MarkupEditorModel::make(Executor& mainExecutor, MarkupPictureInfo picture,
                                                           std::optional<MarkupDocument> document,
                                                           std::shared_ptr<MarkupStoring> store,
                                                           std::shared_ptr<const MarkupTextMeasuring> measurer,
                                                           std::optional<Uuid> itemID,
                                                           const ProductIdentity& identity) {
  MarkupDocument start =
      document && document->picture == picture.pixelSize ? std::move(*document) : MarkupDocument(picture.pixelSize);
  auto saver = std::make_shared<MarkupSaver>(std::move(store), picture.fileURL, itemID, identity);
  return std::shared_ptr<MarkupEditorModel>(
      new MarkupEditorModel(mainExecutor, std::move(picture), std::move(start), std::move(saver), std::move(measurer)));
}

MarkupEditorModel::MarkupEditorModel(Executor& mainExecutor, MarkupPictureInfo picture, MarkupDocument document,
                                     std::shared_ptr<MarkupSaver> saver,
                                     std::shared_ptr<const MarkupTextMeasuring> measurer)
    : main_(mainExecutor),
      picture_(std::move(picture)),
      document_(std::move(document)),
      measurer_(std::move(measurer)),
      saver_(std::move(saver)) {}

void MarkupEditorModel::setPixelsPerPoint(double pixelsPerPoint) { assign(pixelsPerPoint_, pixelsPerPoint); }

const MarkupAnnotation* MarkupEditorModel::selectedAnnotation() const {
  return selection_ ? document_.annotation(*selection_) : nullptr;
}

MarkupRect MarkupEditorModel::visibleRect() const {
  return tool_ == MarkupTool::crop ? bounds() : document_.visibleRect();
}

MarkupDocument MarkupEditorModel::displayed() const {
  MarkupDocument shown = document_;
  if (tool_ == MarkupTool::crop) shown.crop.reset();
  if (textEdit_) {
    MarkupAnnotation typed = textEdit_->annotation;
    if (auto* text = std::get_if<MarkupText>(&typed.shape.value)) text->text = textEdit_->text;
    const auto found = std::ranges::find(shown.annotations, typed.id, &MarkupAnnotation::id);
    if (found != shown.annotations.end()) {
      *found = std::move(typed);
    } else {
      shown.annotations.push_back(std::move(typed));
    }
  }
  if (draft_) shown.annotations.push_back(*draft_);
  return shown;
}

std::optional<MarkupRect> MarkupEditorModel::selectionFrame() const {
  const MarkupAnnotation* selected = selectedAnnotation();
  if (selected == nullptr) return std::nullopt;
  return selected->frame(*measurer_);
}

std::vector<MarkupHandlePlace> MarkupEditorModel::selectionHandles() const {
  std::vector<MarkupHandlePlace> places;
  const MarkupAnnotation* selected = selectedAnnotation();
  if (selected == nullptr) return places;
  for (const MarkupHandle handle : selected->handles()) {
    if (const auto point = selected->point(handle)) places.push_back({handle, *point});
  }
  return places;
}

std::vector<MarkupHandlePlace> MarkupEditorModel::cropHandles() const {
  if (!cropEdit_) return {};
  return markupHandlePlacesOfRect(*cropEdit_);
}

std::optional<MarkupRect> MarkupEditorModel::textEditFrame() const {
  if (!textEdit_) return std::nullopt;
  const auto* text = std::get_if<MarkupText>(&textEdit_->annotation.shape.value);
  if (text == nullptr) return std::nullopt;
  const MarkupSize size = measurer_->size(textEdit_->text.empty() ? " " : textEdit_->text, text->size);
  return MarkupRect{text->origin.x, text->origin.y, size.width, size.height};
}

std::vector<const MarkupAnnotation*> MarkupEditorModel::visibleAnnotations() const {
  const MarkupRect visible = visibleRect();
  std::vector<const MarkupAnnotation*> result;
  for (const MarkupAnnotation& each : document_.annotations) {
    if (each.frame(*measurer_).expanded(markupVisibilityMargin(each.shape)).overlaps(visible)) result.push_back(&each);
  }
  return result;
}

void MarkupEditorModel::choose(MarkupTool tool) {
  commitText();
  endGesture();
  if (tool == tool_) return;
  if (tool_ == MarkupTool::crop) applyCrop();
  if (tool != MarkupTool::select) select(std::nullopt);
  if (tool == MarkupTool::crop) {
    toolBeforeCrop_ = tool_;
    assign(cropEdit_, std::optional(document_.crop ? document_.crop->rect() : wholeDocumentPicture()));
  }
  assign(tool_, tool);
}

bool MarkupEditorModel::selectNext(bool backwards) {
  commitText();
  endGesture();
  const std::vector<const MarkupAnnotation*> visible = visibleAnnotations();
  if (visible.empty()) return false;
  const std::size_t count = visible.size();
  const auto current =
      selection_ ? std::ranges::find_if(visible, [&](const MarkupAnnotation* each) { return each->id == *selection_; })
                 : visible.end();
  std::size_t chosen = backwards ? count - 1 : 0;
  if (current != visible.end()) {
    const auto index = static_cast<std::size_t>(std::distance(visible.begin(), current));
    chosen = backwards ? (index + count - 1) % count : (index + 1) % count;
  }
  select(visible[chosen]->id);
  return true;
}

bool MarkupEditorModel::deleteSelection() {
  commitText();
  endGesture();
  if (!selection_ || document_.annotation(*selection_) == nullptr) return false;
  const MarkupDocument before = document_;
  const Uuid removed = *selection_;
  std::erase_if(document_.annotations, [&](const MarkupAnnotation& each) { return each.id == removed; });
  notifyChanged();
  assign(selection_, std::optional<Uuid>());
  commit(before, std::nullopt);
  return true;
}

bool MarkupEditorModel::nudge(MarkupDirection direction, bool large) {
  commitText();
  endGesture();
  const MarkupAnnotation* selected = selectedAnnotation();
  if (selected == nullptr) return false;
  const MarkupDocument before = document_;
  const MarkupRect frame = selected->frame(*measurer_);
  const auto [dx, dy] = unit(direction);
  const double distance = step(large).first;
  const MarkupRect kept = frame.offset(distance * dx, distance * dy).moved(visibleRect());
  replace(selected->moved(kept.x - frame.x, kept.y - frame.y));
  commit(before, MergeKey{*selection_, false});
  return true;
}

bool MarkupEditorModel::resize(MarkupDirection direction, bool large) {
  commitText();
  endGesture();
  const MarkupAnnotation* selected = selectedAnnotation();
  if (selected == nullptr) return false;
  std::optional<MarkupAnnotation> resized = selected->resized(direction, step(large).first);
  if (!resized) return false;
  const MarkupDocument before = document_;
  const Uuid id = resized->id;
  replace(*resized);
  commit(before, MergeKey{id, true});
  return true;
}

void MarkupEditorModel::undo() {
  if (textEdit_ || !std::holds_alternative<MarkupEditorGesture::None>(gesture_) || undoStack_.empty()) return;
  MarkupDocument entry = std::move(undoStack_.back());
  undoStack_.pop_back();
  redoStack_.push_back(document_);
  restore(std::move(entry));
}

void MarkupEditorModel::redo() {
  if (textEdit_ || !std::holds_alternative<MarkupEditorGesture::None>(gesture_) || redoStack_.empty()) return;
  MarkupDocument entry = std::move(redoStack_.back());
  redoStack_.pop_back();
  undoStack_.push_back(document_);
  restore(std::move(entry));
}

void MarkupEditorModel::restore(MarkupDocument entry) {
  document_ = std::move(entry);
  lastMerge_.reset();
  if (selection_ && document_.annotation(*selection_) == nullptr) selection_.reset();
  if (tool_ == MarkupTool::crop) cropEdit_ = document_.crop ? document_.crop->rect() : wholeDocumentPicture();
  notifyChanged();
  scheduleSave();
}

void MarkupEditorModel::commit(const MarkupDocument& before, std::optional<MergeKey> merging) {
  if (before == document_) return;
  if (!merging || merging != lastMerge_) {
    undoStack_.push_back(before);
    if (undoStack_.size() > undoLimit) {
      undoStack_.erase(undoStack_.begin(),
                       undoStack_.begin() + static_cast<std::ptrdiff_t>(undoStack_.size() - undoLimit));
    }
  }
  lastMerge_ = merging;
  redoStack_.clear();
  notifyChanged();
  scheduleSave();
}

void MarkupEditorModel::select(std::optional<Uuid> id) {
  lastMerge_.reset();
  assign(selection_, id);
  if (id) {
    if (const MarkupAnnotation* selected = document_.annotation(*id)) adoptStyle(*selected);
  }
}

void MarkupEditorModel::replace(const MarkupAnnotation& annotation) {
  const auto found = std::ranges::find(document_.annotations, annotation.id, &MarkupAnnotation::id);
  if (found == document_.annotations.end() || *found == annotation) return;
  *found = annotation;
  notifyChanged();
}

std::pair<double, double> MarkupEditorModel::step(bool large) const {
  const double base = pixelsPerPoint_ > 0 ? std::max(1.0, std::round(pixelsPerPoint_)) : 1.0;
  const double factor = large ? 10 : 1;
  return {factor * base, factor};
}

double MarkupEditorModel::screenDistance(double points) const {
  return pixelsPerPoint_ > 0 ? points * pixelsPerPoint_ : points;
}

}  // namespace quorvel
