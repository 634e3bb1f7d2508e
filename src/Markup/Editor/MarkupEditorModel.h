#pragma once
// The markup editor of one open picture: the document being edited, the tool, the selection and the
// keyboard moves, with the parts it owns for each other concern: the style (MarkupStyleSet), the text
// being typed (MarkupTextEntry), the crop being edited (MarkupCropSession), the pointer gesture and its
// draft (MarkupPointerGesture), the undo and redo history (MarkupUndoHistory) and background saving
// (MarkupSaveScheduler). The markup window forwards keys and pointer events, already in picture pixels,
// and the editor interface draws what the derived properties give; both talk to the editor alone.
//
// Lives on the main executor, owned by a shared_ptr (make()). Observers are told after an observed
// field, the parts' included, took a value different from before. Operations that do not apply answer
// false or do nothing, never fail. Every change of the document is one commit() with the document as it
// was before, which records an undo step and schedules a numbered background save; a save task holds
// the editor only weakly and applies its outcome only while no later save was asked for.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "Markup/Document/MarkupDocument.h"
#include "Markup/Document/MarkupTextMeasuring.h"
#include "Markup/Editor/MarkupCropSession.h"
#include "Markup/Editor/MarkupEditorGesture.h"
#include "Markup/Editor/MarkupHandlePlace.h"
#include "Markup/Editor/MarkupKey.h"
#include "Markup/Editor/MarkupObservedField.h"
#include "Markup/Editor/MarkupPointerGesture.h"
#include "Markup/Editor/MarkupSaveScheduler.h"
#include "Markup/Editor/MarkupStyle.h"
#include "Markup/Editor/MarkupStyleSet.h"
#include "Markup/Editor/MarkupTextEdit.h"
#include "Markup/Editor/MarkupTextEntry.h"
#include "Markup/Editor/MarkupTool.h"
#include "Markup/Editor/MarkupUndoHistory.h"
#include "Markup/Pictures/MarkupPictureInfo.h"
#include "Markup/Store/MarkupSaveOutcome.h"
#include "Markup/Store/MarkupSaver.h"
#include "Markup/Store/MarkupStoring.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Observers.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {

class MarkupEditorModel final : public std::enable_shared_from_this<MarkupEditorModel> {
 public:
  using Gesture = MarkupEditorGesture::Gesture;
  using MergeKey = MarkupUndoHistory::MergeKey;

  static constexpr std::size_t textLimit = MarkupTextEntry::limit;
  static constexpr std::size_t undoLimit = MarkupUndoHistory::limit;
  static constexpr double minimumCrop = MarkupCropSession::minimumSide;

  // A stored document of another pixel size is not used; nothing is saved until the first change.
  static std::shared_ptr<MarkupEditorModel> make(Executor& mainExecutor, MarkupPictureInfo picture,
                                                 std::optional<MarkupDocument> document,
                                                 std::shared_ptr<MarkupStoring> store,
                                                 std::shared_ptr<const MarkupTextMeasuring> measurer,
                                                 std::optional<Uuid> itemID, const ProductIdentity& identity);

  // Observed fields.
  const MarkupPictureInfo& picture() const { return picture_; }
  const MarkupDocument& document() const { return document_; }
  MarkupTool tool() const { return tool_; }
  const MarkupStyle& style() const { return styles_.style(); }
  const std::optional<Uuid>& selection() const { return selection_; }
  const std::optional<MarkupAnnotation>& draft() const { return pointer_.draft(); }
  const std::optional<MarkupTextEdit>& textEdit() const { return text_.edit(); }
  const std::optional<MarkupRect>& cropEdit() const { return crop_.edit(); }
  const std::optional<MarkupStoreError>& saveProblem() const { return saves_.problem(); }
  double pixelsPerPoint() const { return pixelsPerPoint_; }
  // Picture pixels per screen point at the window's zoom; set by the window before keys and pointer events.
  void setPixelsPerPoint(double pixelsPerPoint);
  const std::vector<MarkupDocument>& undoStack() const { return history_.undoStack(); }
  const std::vector<MarkupDocument>& redoStack() const { return history_.redoStack(); }
  Observers::Token observe(Observers::Callback callback) { return observers_.add(std::move(callback)); }

  // Unobserved state.
  const Gesture& gesture() const { return pointer_.gesture(); }
  bool unsaved() const { return saves_.unsaved(); }
  std::int64_t saveNumber() const { return saves_.number(); }

  // Derived, recomputed at every read.
  const MarkupAnnotation* selectedAnnotation() const;
  MarkupRect bounds() const { return picture_.pixelSize.bounds(); }
  // The whole picture while cropping, else the document's crop or the whole picture.
  MarkupRect visibleRect() const;
  // The document as drawn: no crop while cropping, the typed text in place, the draft on top.
  MarkupDocument displayed() const;
  std::optional<MarkupRect> selectionFrame() const;
  std::vector<MarkupHandlePlace> selectionHandles() const;
  std::vector<MarkupHandlePlace> cropHandles() const { return crop_.handles(); }
  // The typed text measured at the annotation's origin; an empty text measures as one space.
  std::optional<MarkupRect> textEditFrame() const { return text_.frame(*measurer_); }
  bool hasCrop() const { return document_.crop.has_value(); }
  bool canRevert() const { return !document_.isEmpty(); }
  bool canUndo() const { return !undoStack().empty(); }
  bool canRedo() const { return !redoStack().empty(); }
  // The kind the style controls act on: the selected annotation's, else the tool's.
  std::optional<MarkupShapeKind> styledKind() const;
  std::vector<MarkupColor> colorChoices() const;
  std::optional<MarkupColor> currentColor() const;
  bool choosesWeight() const;
  bool choosesTextSize() const;

  // Selection, history and keyboard moves.
  void choose(MarkupTool tool);
  void deselect() { select(std::nullopt); }
  bool selectNext(bool backwards);
  bool deleteSelection();
  bool nudge(MarkupDirection direction, bool large);
  bool resize(MarkupDirection direction, bool large);
  void undo();
  void redo();
  // Records a change already made to the document; nothing when `before` equals it.
  void commit(const MarkupDocument& before, std::optional<MergeKey> merging);
  void select(std::optional<Uuid> id);
  // In place of the first annotation with the same id; nothing when there is none.
  void replace(const MarkupAnnotation& annotation);
  // The keyboard step in picture pixels, about one screen point (ten when large), and the bare factor.
  std::pair<double, double> step(bool large) const;

  // Saving.
  void scheduleSave();
  // Writes the current document at once when it has unsaved changes, on the calling main thread.
  void saveNow();
  // Ends when the background save that is newest now has finished.
  Task<void> saved() { return saves_.saved(); }
  void finishEditing();
  // Removes every annotation and the crop as one undoable change; false when there was nothing.
  bool revertToOriginal();
  void applySaveOutcome(const MarkupSaveOutcome& outcome) { saves_.apply(outcome); }

  // Style and text.
  // False for a colour the styled kind does not offer.
  bool setColor(MarkupColor color);
  void setWeight(MarkupWeight weight);
  void setTextSize(MarkupTextSize size);
  // The text size for texts; false without a styled kind.
  bool stepWeight(bool heavier);
  void beginTextEdit(const Uuid& id);
  // The whole text at every change; at most textLimit characters are kept.
  void typeText(std::string_view text) { text_.type(text); }
  void commitText();
  void cancelText() { text_.cancel(); }

  // Crop and keys.
  // Whole pixels inside the picture, at least minimumCrop a side; none otherwise.
  std::optional<MarkupRect> validCrop(const MarkupRect& rect) const { return crop_.valid(rect); }
  void applyCrop();
  void cancelCrop();
  bool removeCrop();
  void nudgeCrop(MarkupDirection direction, bool large, bool resize) {
    crop_.nudge(direction, step(large).first, resize);
  }
  // True when the key was used.
  bool handle(const MarkupKey& key);
  // Adds an annotation of the tool in the middle of the visible picture; false for select and crop.
  bool placeInMiddle();

  // Pointer, in picture pixels.
  void pointerDown(const MarkupPoint& point, int clickCount);
  void pointerDragged(const MarkupPoint& point);
  void pointerUp(const MarkupPoint& point);
  void pointerCancelled() { cancelGesture(); }
  void endGesture();
  bool cancelGesture();

 private:
  MarkupEditorModel(Executor& mainExecutor, MarkupPictureInfo picture, MarkupDocument document,
                    std::shared_ptr<MarkupSaver> saver, std::shared_ptr<const MarkupTextMeasuring> measurer);

  template <class T>
  void assign(T& field, T value) {
    assignObserved(observers_, field, std::move(value));
  }
  void setDocument(MarkupDocument document) { assign(document_, std::move(document)); }
  void notifyChanged() const { observers_.notify(); }

  std::vector<const MarkupAnnotation*> visibleAnnotations() const;
  // Where the crop edit starts: the document's crop, else its whole picture.
  MarkupRect documentCropEdit() const { return document_.crop ? document_.crop->rect() : document_.picture.bounds(); }
  void restore(MarkupDocument entry);
  // Adds a new annotation on top, selected, as one change.
  void add(MarkupAnnotation annotation);

  void applyStyleToSelection();
  void beginNewText(const MarkupPoint& point);

  bool handleEscape();
  bool handleCharacter(std::string_view character);

  const MarkupAnnotation* annotation(const MarkupPoint& point) const;
  void endDrawing();

  const MarkupPictureInfo picture_;
  // Before the parts, which tell it their changes: made before them and destroyed after them.
  Observers observers_;
  MarkupDocument document_;
  MarkupTool tool_ = MarkupTool::arrow;
  std::optional<Uuid> selection_;
  double pixelsPerPoint_ = 1;
  const std::shared_ptr<const MarkupTextMeasuring> measurer_;
  MarkupStyleSet styles_;
  MarkupTextEntry text_;
  MarkupCropSession crop_;
  MarkupPointerGesture pointer_;
  MarkupUndoHistory history_;
  MarkupSaveScheduler saves_;
};

}  // namespace quorvel
