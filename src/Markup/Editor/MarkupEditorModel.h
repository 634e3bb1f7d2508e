#pragma once
// The markup editor of one open picture: the document being edited, the tool and style, the
// selection, the annotation being drawn, the text being typed, the crop being edited, the undo and
// redo history and the state of background saving. The markup window forwards keys and pointer
// events, already in picture pixels, and the editor interface draws what the derived properties give.
//
// Lives on the main executor, owned by a shared_ptr (make()). Observers are told after an observed
// field took a value different from before. Operations that do not apply answer false or do nothing,
// never fail. Every change of the document is one commit() with the document as it was before, which
// records an undo step and schedules a numbered background save; a save task holds the editor only
// weakly and applies its outcome only while no later save was asked for.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Markup/Document/MarkupDocument.h"
#include "Markup/Editor/MarkupEditorGesture.h"
#include "Markup/Editor/MarkupHandlePlace.h"
#include "Markup/Editor/MarkupKey.h"
#include "Markup/Editor/MarkupStyle.h"
#include "Markup/Editor/MarkupTextEdit.h"
#include "Markup/Editor/MarkupTextMeasuring.h"
#include "Markup/Editor/MarkupTool.h"
#include "Markup/Pictures/MarkupPictureInfo.h"
#include "Markup/Store/MarkupSaveOutcome.h"
#include "Markup/Store/MarkupSaver.h"
#include "Markup/Store/MarkupStoring.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Observers.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {

class MarkupEditorModel final : public std::enable_shared_from_this<MarkupEditorModel> {
 public:
  using Gesture = MarkupEditorGesture::Gesture;

  // The keyboard move that made the newest history entry: consecutive moves of one annotation, all
  // nudges or all resizes, join that entry.
  struct MergeKey {
    Uuid id;
    bool resize = false;
    bool operator==(const MergeKey&) const = default;
  };

  // The longest typed text kept, in characters.
  static constexpr std::size_t textLimit = 2000;
  static constexpr std::size_t undoLimit = 200;
  // The smallest crop side in picture pixels (the whole side on a smaller picture).
  static constexpr double minimumCrop = 8.0;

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
  const MarkupStyle& style() const { return style_; }
  const std::optional<Uuid>& selection() const { return selection_; }
  const std::optional<MarkupAnnotation>& draft() const { return draft_; }
  const std::optional<MarkupTextEdit>& textEdit() const { return textEdit_; }
  const std::optional<MarkupRect>& cropEdit() const { return cropEdit_; }
  const std::optional<MarkupStoreError>& saveProblem() const { return saveProblem_; }
  double pixelsPerPoint() const { return pixelsPerPoint_; }
  // Picture pixels per screen point at the window's zoom; set by the window before keys and pointer events.
  void setPixelsPerPoint(double pixelsPerPoint);
  const std::vector<MarkupDocument>& undoStack() const { return undoStack_; }
  const std::vector<MarkupDocument>& redoStack() const { return redoStack_; }
  Observers::Token observe(Observers::Callback callback) { return observers_.add(std::move(callback)); }

  // Unobserved state.
  const Gesture& gesture() const { return gesture_; }
  bool unsaved() const { return unsaved_; }
  std::int64_t saveNumber() const { return saveNumber_; }

  // Derived, recomputed at every read.
  const MarkupAnnotation* selectedAnnotation() const;
  MarkupRect bounds() const { return picture_.pixelSize.bounds(); }
  // The whole picture while cropping, else the document's crop or the whole picture.
  MarkupRect visibleRect() const;
  // The document as drawn: no crop while cropping, the typed text in place, the draft on top.
  MarkupDocument displayed() const;
  std::optional<MarkupRect> selectionFrame() const;
  std::vector<MarkupHandlePlace> selectionHandles() const;
  std::vector<MarkupHandlePlace> cropHandles() const;
  // The typed text measured at the annotation's origin; an empty text measures as one space.
  std::optional<MarkupRect> textEditFrame() const;
  bool hasCrop() const { return document_.crop.has_value(); }
  bool canRevert() const { return !document_.isEmpty(); }
  bool canUndo() const { return !undoStack_.empty(); }
  bool canRedo() const { return !redoStack_.empty(); }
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
  Task<void> saved();
  void finishEditing();
  // Removes every annotation and the crop as one undoable change; false when there was nothing.
  bool revertToOriginal();
  void applySaveOutcome(const MarkupSaveOutcome& outcome);

  // Style and text.
  // False for a colour the styled kind does not offer.
  bool setColor(MarkupColor color);
  void setWeight(MarkupWeight weight);
  void setTextSize(MarkupTextSize size);
  // The text size for texts; false without a styled kind.
  bool stepWeight(bool heavier);
  void beginTextEdit(const Uuid& id);
  // The whole text at every change; at most textLimit characters are kept.
  void typeText(std::string_view text);
  void commitText();
  void cancelText();

  // Crop and keys.
  // Whole pixels inside the picture, at least minimumCrop a side; none otherwise.
  std::optional<MarkupRect> validCrop(const MarkupRect& rect) const;
  void applyCrop();
  void cancelCrop();
  bool removeCrop();
  void nudgeCrop(MarkupDirection direction, bool large, bool resize);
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
    if (field == value) return;
    field = std::move(value);
    observers_.notify();
  }
  void setDocument(MarkupDocument document) { assign(document_, std::move(document)); }
  void notifyChanged() const { observers_.notify(); }

  double scaleFactor() const { return picture_.scale > 0 ? picture_.scale : 1; }
  // `points` screen points in picture pixels.
  double screenDistance(double points) const;
  std::vector<const MarkupAnnotation*> visibleAnnotations() const;
  MarkupRect wholeDocumentPicture() const { return document_.picture.bounds(); }
  void restore(MarkupDocument entry);

  MarkupShape shapeFromStyle(MarkupShape shape) const;
  void applyStyleToSelection();
  void adoptStyle(const MarkupAnnotation& annotation);
  MarkupPixelate pixelate(const MarkupRect& rect) const;
  void beginNewText(const MarkupPoint& point);
  MarkupAnnotation newAnnotation(MarkupShape shape) const;

  bool handleEscape();
  bool handleCharacter(std::string_view character);

  const MarkupAnnotation* annotation(const MarkupPoint& point) const;
  std::optional<MarkupHandle> handle(const MarkupAnnotation& annotation, const MarkupPoint& point) const;
  std::optional<MarkupHandle> handle(const MarkupPoint& point, std::span<const MarkupHandlePlace> places) const;
  std::optional<MarkupAnnotation> updatedDraft(const std::optional<MarkupAnnotation>& draft, const MarkupPoint& start,
                                               const MarkupPoint& current) const;
  void beginCropGesture(const MarkupPoint& point);
  void dragCrop(const MarkupPoint& point);
  void dragMoving(MarkupEditorGesture::Moving& moving, const MarkupPoint& point);
  void dragResizing(MarkupEditorGesture::Resizing& resizing, const MarkupPoint& point);
  void endDrawing();

  Executor& main_;
  const MarkupPictureInfo picture_;
  MarkupDocument document_;
  MarkupTool tool_ = MarkupTool::arrow;
  MarkupStyle style_{MarkupColor::red, MarkupColor::yellow, MarkupWeight::regular, MarkupTextSize::medium};
  std::optional<Uuid> selection_;
  std::optional<MarkupAnnotation> draft_;
  std::optional<MarkupTextEdit> textEdit_;
  std::optional<MarkupRect> cropEdit_;
  std::optional<MarkupStoreError> saveProblem_;
  double pixelsPerPoint_ = 1;
  std::vector<MarkupDocument> undoStack_;
  std::vector<MarkupDocument> redoStack_;
  const std::shared_ptr<const MarkupTextMeasuring> measurer_;
  const std::shared_ptr<MarkupSaver> saver_;
  Gesture gesture_;
  MarkupTool toolBeforeCrop_ = MarkupTool::arrow;
  std::optional<MergeKey> lastMerge_;
  std::optional<TaskHandle<void>> saveTask_;
  std::int64_t saveNumber_ = 0;
  bool unsaved_ = false;
  Observers observers_;
};

}  // namespace quorvel
