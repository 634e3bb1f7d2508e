#include "Markup/Editor/MarkupEditorModel.h"

#include <algorithm>
#include <cmath>

#include "Markup/Document/MarkupShapeVisitor.h"
#include "QuorvelCore/Text/GraphemeText.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {
namespace {

// The middle value wins over the first only when strictly nearer, the last over that winner likewise,
// so ties go to the lighter or smaller value.
template <class Value, class Points>
Value nearestMarkupPreset(double value, Value first, Value middle, Value last, Points points) {
  Value winner = first;
  if (std::abs(points(middle) - value) < std::abs(points(winner) - value)) winner = middle;
  if (std::abs(points(last) - value) < std::abs(points(winner) - value)) winner = last;
  return winner;
}

MarkupWeight nearestMarkupWeight(double value, double (*points)(MarkupWeight)) {
  return nearestMarkupPreset(value, MarkupWeight::light, MarkupWeight::regular, MarkupWeight::heavy, points);
}

bool isBlankMarkupText(std::string_view text) {
  return std::ranges::all_of(UnicodeText::scalars(text),
                             [](const UnicodeText::Scalar& scalar) { return UnicodeText::isWhiteSpace(scalar.value); });
}

}  // namespace

std::optional<MarkupShapeKind> MarkupEditorModel::styledKind() const {
  if (const MarkupAnnotation* selected = selectedAnnotation()) return selected->shape.kind();
  return draws(tool_);
}

std::vector<MarkupColor> MarkupEditorModel::colorChoices() const {
  const std::optional<MarkupShapeKind> kind = styledKind();
  if (!kind || *kind == MarkupShapeKind::pixelate) return {};
  if (*kind == MarkupShapeKind::highlighter) return {highlighterMarkupColors.begin(), highlighterMarkupColors.end()};
  return {allMarkupColors.begin(), allMarkupColors.end()};
}

std::optional<MarkupColor> MarkupEditorModel::currentColor() const {
  const std::optional<MarkupShapeKind> kind = styledKind();
  if (!kind || *kind == MarkupShapeKind::pixelate) return std::nullopt;
  return *kind == MarkupShapeKind::highlighter ? style_.highlighterColor : style_.color;
}

bool MarkupEditorModel::choosesWeight() const {
  const std::optional<MarkupShapeKind> kind = styledKind();
  return kind && *kind != MarkupShapeKind::text;
}

bool MarkupEditorModel::choosesTextSize() const { return styledKind() == MarkupShapeKind::text; }

bool MarkupEditorModel::setColor(MarkupColor color) {
  commitText();
  endGesture();
  const std::vector<MarkupColor> offered = colorChoices();
  if (std::ranges::find(offered, color) == offered.end()) return false;
  MarkupStyle changed = style_;
  (styledKind() == MarkupShapeKind::highlighter ? changed.highlighterColor : changed.color) = color;
  assign(style_, changed);
  applyStyleToSelection();
  return true;
}

void MarkupEditorModel::setWeight(MarkupWeight weight) {
  commitText();
  endGesture();
  MarkupStyle changed = style_;
  changed.weight = weight;
  assign(style_, changed);
  applyStyleToSelection();
}

void MarkupEditorModel::setTextSize(MarkupTextSize size) {
  commitText();
  endGesture();
  MarkupStyle changed = style_;
  changed.textSize = size;
  assign(style_, changed);
  applyStyleToSelection();
}

bool MarkupEditorModel::stepWeight(bool heavier) {
  const std::optional<MarkupShapeKind> kind = styledKind();
  if (!kind) return false;
  MarkupStyle changed = style_;
  if (*kind == MarkupShapeKind::text) {
    changed.textSize = stepped(style_.textSize, heavier);
  } else {
    changed.weight = stepped(style_.weight, heavier);
  }
  commitText();
  endGesture();
  assign(style_, changed);
  applyStyleToSelection();
  return true;
}

MarkupShape MarkupEditorModel::shapeFromStyle(MarkupShape shape) const {
  const double scale = scaleFactor();
  std::visit(MarkupShapeVisitor{
                 [&](MarkupArrow& arrow) {
                   arrow.color = style_.color;
                   arrow.width = linePoints(style_.weight) * scale;
                 },
                 [&](MarkupBox& box) {
                   box.color = style_.color;
                   box.width = linePoints(style_.weight) * scale;
                 },
                 [&](MarkupText& text) {
                   text.color = style_.color;
                   text.size = points(style_.textSize) * scale;
                 },
                 [&](MarkupHighlight& stroke) {
                   stroke.color = style_.highlighterColor;
                   stroke.width = highlighterPoints(style_.weight) * scale;
                 },
                 [&](MarkupPixelate& area) { area = pixelate(area.rect); },
             },
             shape.value);
  return shape;
}

void MarkupEditorModel::applyStyleToSelection() {
  const MarkupAnnotation* selected = selectedAnnotation();
  if (selected == nullptr) return;
  const MarkupDocument before = document_;
  replace({selected->id, shapeFromStyle(selected->shape)});
  commit(before, std::nullopt);
}

void MarkupEditorModel::adoptStyle(const MarkupAnnotation& annotation) {
  const double scale = scaleFactor();
  MarkupStyle adopted = style_;
  std::visit(MarkupShapeVisitor{
                 [&](const MarkupArrow& arrow) {
                   adopted.color = arrow.color;
                   adopted.weight = nearestMarkupWeight(arrow.width / scale, linePoints);
                 },
                 [&](const MarkupBox& box) {
                   adopted.color = box.color;
                   adopted.weight = nearestMarkupWeight(box.width / scale, linePoints);
                 },
                 [&](const MarkupText& text) {
                   adopted.color = text.color;
                   adopted.textSize = nearestMarkupPreset(text.size / scale, MarkupTextSize::small,
                                                          MarkupTextSize::medium, MarkupTextSize::large, points);
                 },
                 [&](const MarkupHighlight& stroke) {
                   if (std::ranges::find(highlighterMarkupColors, stroke.color) != highlighterMarkupColors.end()) {
                     adopted.highlighterColor = stroke.color;
                   }
                   adopted.weight = nearestMarkupWeight(stroke.width / scale, highlighterPoints);
                 },
                 [&](const MarkupPixelate& area) {
                   adopted.weight = nearestMarkupWeight(double(area.block) / scale, mosaicPoints);
                 },
             },
             annotation.shape.value);
  assign(style_, adopted);
}

MarkupPixelate MarkupEditorModel::pixelate(const MarkupRect& rect) const {
  // Limited as a double first: a huge picture scale must not overflow the conversion.
  const double block = std::clamp(std::round(mosaicPoints(style_.weight) * scaleFactor()), 2.0, 1e15);
  return {rect.tidy(), MarkupRounding::toInt64(block)};
}

MarkupAnnotation MarkupEditorModel::newAnnotation(MarkupShape shape) const {
  return {Uuid::random(), shapeFromStyle(std::move(shape))};
}

void MarkupEditorModel::beginTextEdit(const Uuid& id) {
  commitText();
  endGesture();
  const MarkupAnnotation* found = document_.annotation(id);
  if (found == nullptr) return;
  const auto* text = std::get_if<MarkupText>(&found->shape.value);
  if (text == nullptr) return;
  MarkupTextEdit edit{*found, text->text, false};
  select(id);
  assign(textEdit_, std::optional(std::move(edit)));
}

void MarkupEditorModel::beginNewText(const MarkupPoint& point) {
  select(std::nullopt);
  MarkupAnnotation annotation = newAnnotation(MarkupShape{MarkupText{point.tidy(), "", style_.color, 0}});
  assign(textEdit_, std::optional(MarkupTextEdit{std::move(annotation), "", true}));
}

void MarkupEditorModel::typeText(std::string_view text) {
  if (!textEdit_) return;
  std::string kept = GraphemeText::prefixOfCharacters(text, textLimit);
  if (kept == textEdit_->text) return;
  textEdit_->text = std::move(kept);
  notifyChanged();
}

void MarkupEditorModel::commitText() {
  if (!textEdit_) return;
  MarkupTextEdit edit = std::move(*textEdit_);
  textEdit_.reset();
  notifyChanged();
  const MarkupDocument before = document_;
  if (isBlankMarkupText(edit.text)) {
    if (edit.isNew) return;
    std::erase_if(document_.annotations, [&](const MarkupAnnotation& each) { return each.id == edit.annotation.id; });
    if (selection_ == edit.annotation.id) assign(selection_, std::optional<Uuid>());
    commit(before, std::nullopt);
    return;
  }
  MarkupAnnotation typed = std::move(edit.annotation);
  if (auto* text = std::get_if<MarkupText>(&typed.shape.value)) text->text = std::move(edit.text);
  if (!edit.isNew) {
    replace(typed);
    commit(before, std::nullopt);
    return;
  }
  const MarkupRect frame = typed.frame(*measurer_);
  const MarkupRect kept = frame.moved(visibleRect());
  if (auto* text = std::get_if<MarkupText>(&typed.shape.value)) text->origin = kept.origin();
  const Uuid id = typed.id;
  document_.annotations.push_back(std::move(typed));
  select(id);
  commit(before, std::nullopt);
}

void MarkupEditorModel::cancelText() { assign(textEdit_, std::optional<MarkupTextEdit>()); }

}  // namespace quorvel
