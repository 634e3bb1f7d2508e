/*
 * Turns keys and commands of the markup window into actions and carries out copying and saving a
 * copy. A key goes to the editor first and then to the command letters, which end in perform().
 * The two long operations are coroutines: they take the document, the original and `generation_`
 * before their first wait, and compare the generation afterwards, so that a late result does not
 * change what the window shows for another picture.
 */
#include "Markup/Window/MarkupWindowModel.h"

#include "Markup/MarkupModule.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
bool MarkupWindowModel::handle(const MarkupKey& key) {
  if (!session_) {
    // Without a session there is no editor to ask: only Escape is taken, and only outside the
    // empty phase.
    if (key.kind != MarkupKey::Kind::escape || phase_ == Phase::empty()) return false;
    done();
    return true;
  }
  pointerLayout();
  const std::shared_ptr<MarkupEditorModel> editing = session_->model;
  if (editing->handle(key)) {
    assign(notice_, std::optional<Notice>());
    return true;
  }
  // While a text is being edited, a letter the editor did not take must not start a command, nor
  // Escape call done().
  if (editing->textEdit()) return false;
  switch (key.kind) {
    case MarkupKey::Kind::character:
      for (const MarkupCommand command : allMarkupCommands) {
        const std::optional<std::string_view> commandLetter = letter(command);
        if (commandLetter && *commandLetter == key.character) return perform(command);
      }
      return false;
    case MarkupKey::Kind::escape:
      done();
      return true;
    default:
      return false;
  }
}

bool MarkupWindowModel::perform(MarkupCommand command) {
  const std::shared_ptr<MarkupEditorModel> editing = editor();
  // The tasks hold the model until their operation ends.
  const auto start = [this](Task<void> (MarkupWindowModel::*operation)()) {
    // True means that the task was spawned. The operation checks the state again itself and may
    // return at once, for instance while `isBusy_` is set.
    spawn(main_, [model = shared_from_this(), operation] { return ((*model).*operation)(); });
    return true;
  };
  switch (command) {
    case MarkupCommand::copy:
      return editing && !editing->textEdit() && start(&MarkupWindowModel::copy);
    case MarkupCommand::saveCopy:
      return editing && start(&MarkupWindowModel::saveCopy);
    case MarkupCommand::share:
      return editing && start(&MarkupWindowModel::share);
    case MarkupCommand::revert:
      return revertToOriginal();
    case MarkupCommand::done:
      if (phase_ == Phase::empty()) return false;
      done();
      return true;
    case MarkupCommand::zoomIn:
      if (!canZoomIn()) return false;
      zoomIn();
      return true;
    case MarkupCommand::zoomOut:
      if (!canZoomOut()) return false;
      zoomOut();
      return true;
    case MarkupCommand::zoomToFit:
      if (!editing) return false;
      zoomToFit();
      return true;
    case MarkupCommand::actualSize:
      if (!editing) return false;
      zoomToActualSize();
      return true;
  }
  return false;
}

Task<void> MarkupWindowModel::copy() {
  if (!session_ || isBusy_) co_return;
  session_->model->saveNow();
  // After the wait `session_` may belong to another picture or be gone, so everything needed later
  // is copied out now.
  const std::int64_t ticket = generation_;
  const MarkupDocument document = session_->model->document();
  const MarkupOriginal original = session_->original;
  Task<bool> copying = exporter_.copy(document, original, pasteboard_);
  const bool copied = co_await copying;
  if (generation_ == ticket) assign(notice_, std::optional(copied ? Notice::copied() : Notice::copyFailed()));
}

Task<void> MarkupWindowModel::saveCopy() {
  if (!session_ || isBusy_ || isAsking_) co_return;
  session_->model->saveNow();
  const MarkupDocument document = session_->model->document();
  const MarkupOriginal original = session_->original;
  const std::int64_t ticket = generation_;
  // Set before the wait, so that a second saveCopy() returns at once while the question is open.
  isAsking_ = true;
  Task<std::optional<std::filesystem::path>> asking =
      saveLocation_->chooseSaveLocation(copyName_(original.info.fileURL), original.format);
  const std::optional<std::filesystem::path> place = co_await asking;
  // The dialog may stay open while the window moves on to another picture. Its answer still writes the
  // copy of the picture it was opened for, with the marks it had then; only the window's notice and busy
  // state belong to the picture shown, and a question asked since for that one is still open.
  const bool shown = generation_ == ticket;
  if (shown) isAsking_ = false;
  if (!place) co_return;
  // The original is never the target of a copy: choosing it ends with a notice, before the
  // exporter is called.
  if (MarkupExporter::isSameFile(*place, original.info.fileURL)) {
    if (shown) assign(notice_, std::optional(Notice::savedOntoOriginal()));
    co_return;
  }
  if (shown) assign(isBusy_, true);
  Task<Expected<void, MarkupExportError>> writing = exporter_.exportPicture(document, original, *place);
  const Expected<void, MarkupExportError> written = co_await writing;
  // The notice and `isBusy_` now belong to another picture and stay untouched, so the log is the
  // only place where a failure shows.
  if (generation_ != ticket) {
    if (!written) {
      QuorvelCore::logger(MarkupModule::logCategory)
          ->error("the copy of {} could not be saved at {}", original.info.fileURL.string(), place->string());
    }
    co_return;
  }
  assign(isBusy_, false);
  assign(notice_, std::optional(written ? Notice::saved() : Notice::saveFailed(written.error())));
}

bool MarkupWindowModel::revertToOriginal() {
  // When the model reverts nothing, the current notice stays and the command counts as not
  // performed.
  if (!session_ || !session_->model->revertToOriginal()) return false;
  assign(notice_, std::optional<Notice>());
  return true;
}

}  // namespace quorvel
