#include "Markup/Editor/MarkupEditorModel.h"

namespace quorvel {
namespace {

// Waits for the save before it, writes on the saver's executor and, back on the main executor, hands
// the outcome to the editor only while the editor lives and asked for no later save meanwhile. Holds
// the saver, so the write happens even when the editor is gone.
Task<void> runMarkupSave(std::optional<TaskHandle<void>> previous, std::shared_ptr<MarkupSaver> saver,
                         MarkupSaver::Request request, std::int64_t number, std::weak_ptr<MarkupEditorModel> editor) {
  if (previous) {
    auto previousDone = previous->value();
    co_await previousDone;
  }
  Task<MarkupSaveOutcome> writing = saver->write(std::move(request));
  const MarkupSaveOutcome outcome = co_await writing;
  const std::shared_ptr<MarkupEditorModel> alive = editor.lock();
  if (alive && alive->saveNumber() == number) alive->applySaveOutcome(outcome);
}

}  // namespace

void MarkupEditorModel::scheduleSave() {
  unsaved_ = true;
  const std::int64_t number = ++saveNumber_;
  MarkupSaver::Request request = saver_->submit(document_);
  saveTask_ = spawn(main_, [previous = saveTask_, saver = saver_, request = std::move(request), number,
                            editor = weak_from_this()]() mutable {
    return runMarkupSave(std::move(previous), saver, std::move(request), number, editor);
  });
}

void MarkupEditorModel::saveNow() {
  commitText();
  endGesture();
  if (!unsaved_) return;
  ++saveNumber_;
  applySaveOutcome(saver_->saveNow(document_));
}

Task<void> MarkupEditorModel::saved() {
  if (!saveTask_) co_return;
  const TaskHandle<void> newest = *saveTask_;
  auto newestDone = newest.value();
  co_await newestDone;
}

void MarkupEditorModel::finishEditing() {
  if (tool_ == MarkupTool::crop) applyCrop();
  saveNow();
}

bool MarkupEditorModel::revertToOriginal() {
  assign(textEdit_, std::optional<MarkupTextEdit>());
  endGesture();
  if (tool_ == MarkupTool::crop) cancelCrop();
  if (document_.isEmpty()) return false;
  const MarkupDocument before = document_;
  setDocument(MarkupDocument(picture_.pixelSize));
  select(std::nullopt);
  commit(before, std::nullopt);
  return true;
}

void MarkupEditorModel::applySaveOutcome(const MarkupSaveOutcome& outcome) {
  switch (outcome.kind) {
    case MarkupSaveOutcome::Kind::saved:
      unsaved_ = false;
      assign(saveProblem_, std::optional<MarkupStoreError>());
      break;
    case MarkupSaveOutcome::Kind::failed:
      assign(saveProblem_, std::optional(outcome.error));
      break;
    case MarkupSaveOutcome::Kind::superseded:
      break;
  }
}

}  // namespace quorvel
