/*
 * Carries out the markup editor's commands on one document: choosing tools, selecting, drawing,
 * moving, styling, typing, cropping, undoing and saving. An editing command such as nudge() first
 * commits typed text and ends the pointer gesture, then copies the document, changes it and hands
 * the copy to commit(), which records an undo step and schedules a save if anything differs. A
 * press starts a gesture, drags follow it and the release ends it. Text, crop, style, history and
 * saving are held by helper objects that the model keeps in step with the document, the selection
 * and the tool.
 */
#include "Markup/Editor/MarkupEditorModel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Markup/Editor/MarkupKeyboard.h"

namespace quorvel {
namespace {

// Half the stroke, at least half a pixel, so that a hairline still has an area to overlap or be hit.
double markupVisibilityMargin(const MarkupShape& shape) {
  // A width of 6 gives a margin of 3, and a width of 0.4 gives 0.5 instead of 0.2.
  const auto halfStroke = [](double width) { return std::max(width / 2, 0.5); };
  if (const auto* arrow = std::get_if<MarkupArrow>(&shape.value)) return halfStroke(arrow->width);
  if (const auto* box = std::get_if<MarkupBox>(&shape.value)) return halfStroke(box->width);
  if (const auto* stroke = std::get_if<MarkupHighlight>(&shape.value)) return halfStroke(stroke->width);
  return 0.5;
}

}  // namespace

std::shared_ptr<MarkupEditorModel> MarkupEditorModel::make(Executor& mainExecutor, MarkupPictureInfo picture,
                                                           std::optional<MarkupDocument> document,
                                                           std::shared_ptr<MarkupStoring> store,
                                                           std::shared_ptr<const MarkupTextMeasuring> measurer,
                                                           std::optional<Uuid> itemID,
                                                           const ProductIdentity& identity) {
  // A given document is taken up only if it was made for a picture of the same pixel size, since
  // its coordinates are picture pixels; otherwise the editor starts from an empty document.
  MarkupDocument start =
      document && document->picture == picture.pixelSize ? std::move(*document) : MarkupDocument(picture.pixelSize);
  // The file URL is read here because `picture` is moved away in the next statement.
  auto saver = std::make_shared<MarkupSaver>(std::move(store), picture.fileURL, itemID, identity);
  return std::shared_ptr<MarkupEditorModel>(
      new MarkupEditorModel(mainExecutor, std::move(picture), std::move(start), std::move(saver), std::move(measurer)));
}

// The initializers read the scale and size from `picture_`, as the parameter has been moved from
// by then. Members are initialized in the order of their declaration, so `picture_` has to stay
// declared before `styles_` and `crop_`.
MarkupEditorModel::MarkupEditorModel(Executor& mainExecutor, MarkupPictureInfo picture, MarkupDocument document,
                                     std::shared_ptr<MarkupSaver> saver,
                                     std::shared_ptr<const MarkupTextMeasuring> measurer)
    : picture_(std::move(picture)),
      document_(std::move(document)),
      measurer_(std::move(measurer)),
      styles_(picture_.scale, observers_),
      text_(observers_),
      crop_(picture_.pixelSize, observers_),
      pointer_(observers_),
      saves_(mainExecutor, std::move(saver), observers_) {}

void MarkupEditorModel::setPixelsPerPoint(double pixelsPerPoint) { assign(pixelsPerPoint_, pixelsPerPoint); }

// Derived properties.

const MarkupAnnotation* MarkupEditorModel::selectedAnnotation() const {
  return selection_ ? document_.annotation(*selection_) : nullptr;
}

// While cropping, the whole picture counts as visible, so the crop can be widened past the
// document's present one. Clamping, hit testing and keeping things in view go by this rectangle.
MarkupRect MarkupEditorModel::visibleRect() const {
  return tool_ == MarkupTool::crop ? bounds() : document_.visibleRect();
}

// Works on a copy: text being typed and the shape being drawn are shown without being in the
// document yet. The draft goes in last, after the finished annotations.
MarkupDocument MarkupEditorModel::displayed() const {
  MarkupDocument shown = document_;
  if (tool_ == MarkupTool::crop) shown.crop.reset();
  text_.showIn(shown);
  if (const auto& draft = pointer_.draft()) shown.annotations.push_back(*draft);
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

// A selected annotation wins over the tool: with a box selected and the text tool chosen, the
// style choices are those of a box.
std::optional<MarkupShapeKind> MarkupEditorModel::styledKind() const {
  if (const MarkupAnnotation* selected = selectedAnnotation()) return selected->shape.kind();
  return draws(tool_);
}

std::vector<MarkupColor> MarkupEditorModel::colorChoices() const { return MarkupStyleSet::colorChoices(styledKind()); }

std::optional<MarkupColor> MarkupEditorModel::currentColor() const { return styles_.currentColor(styledKind()); }

bool MarkupEditorModel::choosesWeight() const { return MarkupStyleSet::choosesWeight(styledKind()); }

bool MarkupEditorModel::choosesTextSize() const { return MarkupStyleSet::choosesTextSize(styledKind()); }

// The pointers lead into `document_.annotations` and go stale once an annotation is added or
// removed, so callers commit text and end the gesture before asking for them or use the result at
// once.
std::vector<const MarkupAnnotation*> MarkupEditorModel::visibleAnnotations() const {
  const MarkupRect visible = visibleRect();
  std::vector<const MarkupAnnotation*> result;
  for (const MarkupAnnotation& each : document_.annotations) {
    if (each.frame(*measurer_).expanded(markupVisibilityMargin(each.shape)).overlaps(visible)) result.push_back(&each);
  }
  return result;
}

// Selection, history and keyboard moves.

void MarkupEditorModel::choose(MarkupTool tool) {
  // Both steps come before the test for the same tool, so choosing the current tool again still
  // finishes typed text and a running gesture.
  commitText();
  endGesture();
  if (tool == tool_) return;
  // Leaving the crop tool for another one keeps the edited crop. applyCrop() puts back the tool
  // from before the crop, and the assignment at the end then replaces it with the one asked for.
  if (tool_ == MarkupTool::crop) applyCrop();
  if (tool != MarkupTool::select) select(std::nullopt);
  // This has to run before `tool_` changes, because the session remembers the current tool as the
  // one to go back to.
  if (tool == MarkupTool::crop) crop_.begin(documentCropEdit(), tool_);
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
  // Without a selection among the visible annotations, the walk starts at the first one, or at the
  // last going backwards. With three of them, forwards from index 2 gives 3 % 3 = 0, and backwards
  // from index 0 gives (0 + 3 - 1) % 3 = 2; adding `count` first keeps the unsigned index from
  // wrapping below zero.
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
  // The wanted frame is fitted to the visible rectangle first, and the annotation then moves by
  // the difference between the two frames. If a step of 10 to the right leaves the fitted frame
  // just 4 further on, the annotation moves by 4.
  const MarkupRect kept = frame.offset(distance * dx, distance * dy).moved(visibleRect());
  replace(selected->moved(kept.x - frame.x, kept.y - frame.y));
  // The key holds the annotation and whether it was resized, so nudges and resizes of one
  // annotation carry different keys and stay apart in the history.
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
  // Text edits and gestures hold copies taken from the present document, which would no longer
  // match it after a step through the history.
  if (textEdit() || !pointer_.idle()) return;
  if (std::optional<MarkupDocument> entry = history_.undo(document_)) restore(std::move(*entry));
}

void MarkupEditorModel::redo() {
  if (textEdit() || !pointer_.idle()) return;
  if (std::optional<MarkupDocument> entry = history_.redo(document_)) restore(std::move(*entry));
}

void MarkupEditorModel::restore(MarkupDocument entry) {
  document_ = std::move(entry);
  // The restored document may lack the selected annotation, for example after undoing its
  // creation.
  if (selection_ && document_.annotation(*selection_) == nullptr) selection_.reset();
  // The crop being edited follows the restored document. The quiet reset is enough because
  // notifyChanged() comes right after it.
  if (tool_ == MarkupTool::crop) crop_.resetWithoutTelling(documentCropEdit());
  notifyChanged();
  scheduleSave();
}

// Expects the change to be in `document_` already and `before` to be the copy from ahead of it.
// Equal documents record and save nothing, so a press and release without movement leaves no undo
// step.
void MarkupEditorModel::commit(const MarkupDocument& before, std::optional<MergeKey> merging) {
  if (before == document_) return;
  history_.record(before, merging);
  notifyChanged();
  scheduleSave();
}

// Ends merging even if the same annotation is selected again, so nudges made before and after
// become separate undo steps. A selected annotation also hands its style to `styles_`, which later
// drawing starts from.
void MarkupEditorModel::select(std::optional<Uuid> id) {
  history_.endMerging();
  assign(selection_, id);
  if (id) {
    if (const MarkupAnnotation* selected = document_.annotation(*id)) styles_.adopt(*selected);
  }
}

// Swaps in the annotation with the same id and tells the observers, but records no undo step and
// schedules no save; the caller does that through commit(). An unknown id or an equal annotation
// changes nothing.
void MarkupEditorModel::replace(const MarkupAnnotation& annotation) {
  const auto found = std::ranges::find(document_.annotations, annotation.id, &MarkupAnnotation::id);
  if (found == document_.annotations.end() || *found == annotation) return;
  *found = annotation;
  notifyChanged();
}

void MarkupEditorModel::add(MarkupAnnotation annotation) {
  const MarkupDocument before = document_;
  // The id is read before the annotation is moved into the document.
  const Uuid id = annotation.id;
  document_.annotations.push_back(std::move(annotation));
  notifyChanged();
  select(id);
  commit(before, std::nullopt);
}

// Gives the step in picture pixels, then the bare factor. With 2.4 pixels per point the base is 2,
// so a large step gives 20 and 10. A ratio of 0.3 rounds to 0 and is raised to 1, and a ratio of
// zero or less also counts as 1.
std::pair<double, double> MarkupEditorModel::step(bool large) const {
  const double base = pixelsPerPoint_ > 0 ? std::max(1.0, std::round(pixelsPerPoint_)) : 1.0;
  const double factor = large ? 10 : 1;
  return {factor * base, factor};
}

// Saving.

void MarkupEditorModel::scheduleSave() {
  // The save task holds the scheduler through the editor that owns it, weakly.
  const std::shared_ptr<MarkupSaveScheduler> saves(weak_from_this().lock(), &saves_);
  // `saves` points at the member but shares ownership of the whole editor, so a weak pointer made
  // from it expires together with the editor. This relies on the editor being held by a
  // shared_ptr, as make() returns it.
  saves_.schedule(document_, saves);
}

void MarkupEditorModel::saveNow() {
  // Typed text and the drawn shape reach the document only through these two calls, so they must
  // come before it is handed over. A crop still being edited is not applied here; finishEditing()
  // does that first.
  commitText();
  endGesture();
  saves_.saveNow(document_);
}

void MarkupEditorModel::finishEditing() {
  if (tool_ == MarkupTool::crop) applyCrop();
  saveNow();
}

bool MarkupEditorModel::revertToOriginal() {
  // Typed text is dropped rather than committed, and so is the crop edit below. The clearing is an
  // undo step of its own, so undo brings the annotations back.
  text_.cancel();
  endGesture();
  if (tool_ == MarkupTool::crop) cancelCrop();
  if (document_.isEmpty()) return false;
  const MarkupDocument before = document_;
  setDocument(MarkupDocument(picture_.pixelSize));
  select(std::nullopt);
  commit(before, std::nullopt);
  return true;
}

// Style and text.

bool MarkupEditorModel::setColor(MarkupColor color) {
  // Committing comes before styledKind() is asked: newly typed text becomes the selection, and the
  // color then goes to that text.
  commitText();
  endGesture();
  if (!styles_.setColor(styledKind(), color)) return false;
  applyStyleToSelection();
  return true;
}

void MarkupEditorModel::setWeight(MarkupWeight weight) {
  commitText();
  endGesture();
  styles_.setWeight(weight);
  applyStyleToSelection();
}

void MarkupEditorModel::setTextSize(MarkupTextSize size) {
  commitText();
  endGesture();
  styles_.setTextSize(size);
  applyStyleToSelection();
}

bool MarkupEditorModel::stepWeight(bool heavier) {
  const std::optional<MarkupShapeKind> kind = styledKind();
  if (!kind) return false;
  // The step is taken from the style before a commit of the typed text selects and adopts anything.
  const MarkupStyle changed = styles_.stepped(*kind, heavier);
  commitText();
  endGesture();
  // Committing new text above may have adopted that text's style, so the stepped style is set
  // afterwards to win over it.
  styles_.set(changed);
  applyStyleToSelection();
  return true;
}

void MarkupEditorModel::applyStyleToSelection() {
  const MarkupAnnotation* selected = selectedAnnotation();
  if (selected == nullptr) return;
  // Setting the style the annotation already has leaves both documents equal, and commit() then
  // records nothing.
  const MarkupDocument before = document_;
  replace({selected->id, styles_.shaped(selected->shape)});
  commit(before, std::nullopt);
}

void MarkupEditorModel::beginTextEdit(const Uuid& id) {
  commitText();
  endGesture();
  const MarkupAnnotation* found = document_.annotation(id);
  if (found == nullptr) return;
  const auto* text = std::get_if<MarkupText>(&found->shape.value);
  if (text == nullptr) return;
  // The edit works on copies of the annotation and its text. The last value marks it as not new,
  // which makes commitText() replace the annotation instead of adding one.
  MarkupTextEdit edit{*found, text->text, false};
  select(id);
  text_.begin(std::move(edit));
}

// The new text lives only in the edit until commitText() adds it, so cancelling it leaves the
// document and the history untouched.
void MarkupEditorModel::beginNewText(const MarkupPoint& point) {
  select(std::nullopt);
  MarkupAnnotation annotation =
      styles_.newAnnotation(MarkupShape{MarkupText{point.tidy(), "", styles_.style().color, 0}});
  text_.begin(MarkupTextEdit{std::move(annotation), "", true});
}

void MarkupEditorModel::commitText() {
  // finish() hands the edit over, and without one the call does nothing, which lets other commands
  // call this freely at their start.
  std::optional<MarkupTextEdit> finished = text_.finish();
  if (!finished) return;
  const MarkupDocument before = document_;
  const bool isNew = finished->isNew;
  const Uuid id = finished->annotation.id;
  // New text left blank disappears without an undo step, while existing text that was emptied is
  // deleted as one.
  if (MarkupTextEntry::isBlank(finished->text)) {
    if (isNew) return;
    std::erase_if(document_.annotations, [&](const MarkupAnnotation& each) { return each.id == id; });
    if (selection_ == id) assign(selection_, std::optional<Uuid>());
    commit(before, std::nullopt);
    return;
  }
  MarkupAnnotation typed = MarkupTextEntry::typed(std::move(*finished));
  if (!isNew) {
    replace(typed);
    commit(before, std::nullopt);
    return;
  }
  // New text is brought into view only now, when the typed words give the frame its size. Existing
  // text was handled above and keeps its place.
  const MarkupRect frame = typed.frame(*measurer_);
  const MarkupRect kept = frame.moved(visibleRect());
  if (auto* text = std::get_if<MarkupText>(&typed.shape.value)) text->origin = kept.origin();
  document_.annotations.push_back(std::move(typed));
  select(id);
  commit(before, std::nullopt);
}

// Crop and keys.

void MarkupEditorModel::applyCrop() {
  if (tool_ != MarkupTool::crop) return;
  endGesture();
  const MarkupDocument before = document_;
  // The result has to be read before end() closes the edit. None stands for the whole picture, so
  // an edit stretched over all of it removes the document's crop.
  const std::optional<MarkupPixelRect> crop = crop_.crop();
  if (document_.crop != crop) {
    document_.crop = crop;
    notifyChanged();
  }
  crop_.end();
  if (crop_.toolBefore() != tool_) assign(tool_, crop_.toolBefore());
  // `before` was copied ahead of the crop change, so the whole crop edit becomes a single undo
  // step, or none if the crop came out the same.
  commit(before, std::nullopt);
}

// Nothing has to be put back in the document, because the edited crop stays in `crop_` until
// applyCrop() takes it over.
void MarkupEditorModel::cancelCrop() {
  if (tool_ != MarkupTool::crop) return;
  cancelGesture();
  crop_.end();
  if (crop_.toolBefore() != tool_) assign(tool_, crop_.toolBefore());
}

bool MarkupEditorModel::removeCrop() {
  commitText();
  endGesture();
  // The edited rectangle grows to the whole picture and the crop tool stays chosen. The returned
  // value tells only whether the document itself had a crop to remove.
  if (tool_ == MarkupTool::crop) crop_.reset(bounds());
  if (!document_.crop) return false;
  const MarkupDocument before = document_;
  document_.crop.reset();
  notifyChanged();
  commit(before, std::nullopt);
  return true;
}

bool MarkupEditorModel::handle(const MarkupKey& key) {
  if (key.kind == MarkupKey::Kind::escape) return handleEscape();
  if (textEdit()) return false;
  const bool cropping = tool_ == MarkupTool::crop;
  switch (key.kind) {
    case MarkupKey::Kind::escape:
      return handleEscape();
    case MarkupKey::Kind::confirm:
      if (cropping) {
        applyCrop();
        return true;
      }
      // Confirm opens selected text for editing; with anything else it places a shape of the
      // chosen tool, which allows drawing without a pointer.
      if (const MarkupAnnotation* selected = selectedAnnotation();
          selected != nullptr && selected->shape.kind() == MarkupShapeKind::text) {
        beginTextEdit(selected->id);
        return true;
      }
      return placeInMiddle();
    case MarkupKey::Kind::deleteKey:
      return cropping ? removeCrop() : deleteSelection();
    case MarkupKey::Kind::undo:
      if (!canUndo()) return false;
      undo();
      return true;
    case MarkupKey::Kind::redo:
      if (!canRedo()) return false;
      redo();
      return true;
    case MarkupKey::Kind::tab:
      return cropping ? false : selectNext(key.backwards);
    case MarkupKey::Kind::arrow:
      // While cropping, arrows count as used even if the rectangle could not move any further.
      if (cropping) {
        nudgeCrop(key.direction, key.large, key.resize);
        return true;
      }
      return key.resize ? resize(key.direction, key.large) : nudge(key.direction, key.large);
    case MarkupKey::Kind::character:
      return handleCharacter(key.character);
  }
  return false;
}

// The tests run from the innermost state outwards, one for each press. While a selected box is
// dragged with the box tool, the first escape puts the box back, the second deselects it, the
// third chooses the select tool and the fourth is left to the caller.
bool MarkupEditorModel::handleEscape() {
  if (cancelGesture()) return true;
  if (textEdit()) {
    cancelText();
    return true;
  }
  if (tool_ == MarkupTool::crop) {
    cancelCrop();
    return true;
  }
  if (selection_) {
    select(std::nullopt);
    return true;
  }
  if (tool_ != MarkupTool::select) {
    choose(MarkupTool::select);
    return true;
  }
  return false;
}

bool MarkupEditorModel::handleCharacter(std::string_view character) {
  for (const MarkupTool tool : allMarkupTools) {
    if (character == MarkupKeyboard::key(tool)) {
      choose(tool);
      return true;
    }
  }
  for (const MarkupColor color : allMarkupColors) {
    // A color that the styled kind refuses makes the key count as unused.
    if (character == MarkupKeyboard::key(color)) return setColor(color);
  }
  if (character == MarkupKeyboard::lighter) return stepWeight(false);
  if (std::ranges::find(MarkupKeyboard::heavier, character) != MarkupKeyboard::heavier.end()) return stepWeight(true);
  return false;
}

bool MarkupEditorModel::placeInMiddle() {
  commitText();
  endGesture();
  const MarkupRect visible = visibleRect();
  const double centerX = visible.x + visible.width / 2;
  const double centerY = visible.y + visible.height / 2;
  // The shape spans a quarter of the visible width and height. In a view of 800 by 400 at the
  // origin the halves are 100 and 50, so an arrow runs from (300, 200) to (500, 200) and a box
  // starts at (300, 150) with a size of 200 by 100. The lower limit of 1 keeps the shape at least
  // 2 pixels wide and high in a tiny view.
  const double halfWidth = std::max(1.0, visible.width / 8);
  const double halfHeight = std::max(1.0, visible.height / 8);
  const MarkupPoint left{centerX - halfWidth, centerY};
  const MarkupPoint right{centerX + halfWidth, centerY};
  const MarkupRect middle{centerX - halfWidth, centerY - halfHeight, 2 * halfWidth, 2 * halfHeight};
  const MarkupStyle& style = styles_.style();
  std::optional<MarkupShape> shape;
  switch (tool_) {
    case MarkupTool::select:
    case MarkupTool::crop:
      return false;
    case MarkupTool::text:
      beginNewText(left);
      return true;
    case MarkupTool::arrow:
      shape = MarkupShape{MarkupArrow{left.tidy(), right.tidy(), style.color, 0}};
      break;
    case MarkupTool::box:
      shape = MarkupShape{MarkupBox{middle.tidy(), style.color, 0}};
      break;
    case MarkupTool::highlighter:
      shape = MarkupShape{MarkupHighlight{{left.tidy(), right.tidy()}, style.highlighterColor, 0}};
      break;
    case MarkupTool::pixelate:
      shape = MarkupShape{styles_.pixelate(middle)};
      break;
  }
  add(styles_.newAnnotation(std::move(*shape)));
  return true;
}

// Pointer.

const MarkupAnnotation* MarkupEditorModel::annotation(const MarkupPoint& point) const {
  // Only visible annotations are candidates, so one that lies wholly in the cropped-off part
  // cannot be hit.
  const std::vector<const MarkupAnnotation*> candidates = visibleAnnotations();
  return MarkupPointerGesture::topmostAt(candidates, point, pixelsPerPoint_, *measurer_);
}

void MarkupEditorModel::pointerDown(const MarkupPoint& point, int clickCount) {
  // A press that arrives during a gesture is ignored, so the running one keeps its starting point
  // and document.
  if (!pointer_.idle()) return;
  history_.endMerging();
  // A press during text editing just finishes the text; it neither selects nor draws.
  if (textEdit()) {
    commitText();
    return;
  }
  if (tool_ == MarkupTool::crop) {
    pointer_.start(crop_.press(point, MarkupPointerGesture::handleReach(pixelsPerPoint_)));
    return;
  }
  const MarkupAnnotation* selected = selectedAnnotation();
  if (selected != nullptr) {
    // Handles are tried before the body and whatever the tool, so a press on one resizes instead
    // of moving the annotation or drawing.
    if (const auto grabbed = MarkupPointerGesture::grabbedHandle(*selected, point, pixelsPerPoint_)) {
      pointer_.start(MarkupEditorGesture::Resizing{*selected, *grabbed, point, document_, false});
      return;
    }
  }
  const MarkupAnnotation* hit = annotation(point);
  // The selected annotation is tested by itself, not through the topmost hit, so it can be dragged
  // even where another one covers it.
  const MarkupAnnotation* selectedHit =
      selected != nullptr && MarkupPointerGesture::touches(*selected, point, pixelsPerPoint_, *measurer_) ? selected
                                                                                                          : nullptr;
  switch (tool_) {
    case MarkupTool::arrow:
    case MarkupTool::box:
    case MarkupTool::highlighter:
    case MarkupTool::pixelate:
      // A drawing tool moves only the annotation already selected; a press on a different one
      // starts a new shape over it.
      if (selectedHit != nullptr) {
        pointer_.start(MarkupEditorGesture::Moving{*selectedHit, point, document_, false, false});
      } else {
        pointer_.start(MarkupEditorGesture::Drawing{point.clamped(visibleRect()), false});
      }
      return;
    case MarkupTool::text:
      // Text under the pointer is selected and can be dragged. The last flag, true just here, lets
      // a release without a drag open it for editing.
      if (hit != nullptr && hit->shape.kind() == MarkupShapeKind::text) {
        const MarkupAnnotation original = *hit;
        select(original.id);
        pointer_.start(MarkupEditorGesture::Moving{original, point, document_, false, true});
      } else if (selectedHit != nullptr) {
        pointer_.start(MarkupEditorGesture::Moving{*selectedHit, point, document_, false, false});
      } else {
        beginNewText(point.clamped(visibleRect()));
      }
      return;
    case MarkupTool::select:
      if (hit == nullptr) {
        select(std::nullopt);
        return;
      }
      {
        const MarkupAnnotation original = *hit;
        select(original.id);
        // A double click on text opens it at once, without starting a move.
        if (clickCount >= 2 && original.shape.kind() == MarkupShapeKind::text) {
          beginTextEdit(original.id);
          return;
        }
        pointer_.start(MarkupEditorGesture::Moving{original, point, document_, false, false});
      }
      return;
    case MarkupTool::crop:
      return;
  }
}

void MarkupEditorModel::pointerDragged(const MarkupPoint& point) {
  const MarkupPoint current = point.clamped(visibleRect());
  switch (pointer_.follow(current, pixelsPerPoint_)) {
    case MarkupPointerGesture::DrawingStep::waiting:
      return;
    case MarkupPointerGesture::DrawingStep::engaging:
      // Deselecting waits until the pointer has gone far enough to draw, so a small slip during a
      // click does not yet touch the selection.
      select(std::nullopt);
      pointer_.draw(tool_, current, styles_, pixelsPerPoint_);
      return;
    case MarkupPointerGesture::DrawingStep::drawing:
      pointer_.draw(tool_, current, styles_, pixelsPerPoint_);
      return;
    case MarkupPointerGesture::DrawingStep::none:
      break;
  }
  if (std::holds_alternative<MarkupEditorGesture::Moving>(pointer_.gesture()) ||
      std::holds_alternative<MarkupEditorGesture::Resizing>(pointer_.gesture())) {
    // The raw point is passed here together with the visible rectangle, while drawing above uses
    // the clamped one. The document changes live without a commit; endGesture() later records the
    // whole drag as one undo step.
    if (const auto dragged = pointer_.dragged(point, visibleRect(), pixelsPerPoint_, *measurer_)) replace(*dragged);
    return;
  }
  crop_.drag(pointer_.gesture(), point, MarkupPointerGesture::engageDistance(pixelsPerPoint_));
}

void MarkupEditorModel::pointerUp(const MarkupPoint& point) {
  // The release position counts as a last drag, so a release further on than the last drag event
  // is not lost.
  pointerDragged(point);
  if (const std::optional<Uuid> clicked = pointer_.endTextClick()) {
    beginTextEdit(*clicked);
    return;
  }
  // A drawing that never got going is treated as a click: it selects the annotation under the
  // pointer, or deselects if there is none.
  if (pointer_.endEmptyDrawing()) {
    const MarkupAnnotation* hit = annotation(point);
    select(hit != nullptr ? std::optional(hit->id) : std::nullopt);
    return;
  }
  endGesture();
}

void MarkupEditorModel::endGesture() {
  // The gesture is taken out before it is acted on, so the pointer is idle by the time add() or
  // commit() tells the observers.
  Gesture ended = pointer_.take();
  if (std::holds_alternative<MarkupEditorGesture::Drawing>(ended)) {
    endDrawing();
  } else if (const MarkupDocument* before = MarkupPointerGesture::documentBefore(ended)) {
    commit(*before, std::nullopt);
  }
}

void MarkupEditorModel::endDrawing() {
  if (std::optional<MarkupAnnotation> drafted = pointer_.takeDraft()) add(std::move(*drafted));
}

// Puts things back as they were at the press: a draft is dropped, a moved or resized annotation
// returns with the old document, and a crop gesture is reversed by `crop_`. Nothing goes through
// commit(), so there is no undo step. False means that no gesture was running, which lets
// handleEscape() go on to its next test.
bool MarkupEditorModel::cancelGesture() {
  Gesture cancelled = pointer_.take();
  if (std::holds_alternative<MarkupEditorGesture::None>(cancelled)) return false;
  if (std::holds_alternative<MarkupEditorGesture::Drawing>(cancelled)) {
    pointer_.dropDraft();
  } else if (MarkupDocument* before = MarkupPointerGesture::documentBefore(cancelled)) {
    setDocument(std::move(*before));
  } else {
    crop_.cancel(cancelled);
  }
  return true;
}

}  // namespace quorvel
