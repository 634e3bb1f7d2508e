/*
 * Makes a file of the finished picture and tracks who answers for it. flattenedFile() reuses a
 * finished or running making, makeHandOut() runs the export and tookHandOut() records the result.
 * A made file waits in untaken_, where it may be deleted, until handsOut() moves it to taken_. The
 * generation taken at the start decides whether a late result still counts.
 */
#include "Markup/Window/MarkupWindowModel.h"

namespace quorvel {

Task<std::optional<std::filesystem::path>> MarkupWindowModel::flattenedFile() {
  if (!session_) co_return std::nullopt;
  session_->model->saveNow();
  const MarkupDocument document = session_->model->document();
  if (handedOn_ && handedOn_->document == document) co_return handedOn_->file;
  // Callers asking for the same document join the making under way; an edit since then starts a
  // new one.
  if (!handingOn_ || handingOn_->document != document) {
    handingOn_ = HandingOn{document, spawn(main_, [model = weak_from_this(), exporter = exporter_,
                                                   original = session_->original, document, ticket = generation_] {
                             return makeHandOut(model, exporter, original, document, ticket);
                           })};
  }
  // Copied out of handingOn_ because tookHandOut() or closeCurrent() resets that field while
  // callers may still wait.
  const TaskHandle<std::optional<std::filesystem::path>> making = handingOn_->making;
  auto made = making.value();
  co_return co_await made;
}

Task<std::optional<std::filesystem::path>> MarkupWindowModel::makeHandOut(std::weak_ptr<MarkupWindowModel> model,
                                                                          MarkupExporter exporter,
                                                                          MarkupOriginal original,
                                                                          MarkupDocument document,
                                                                          std::int64_t ticket) {
  Task<Expected<std::filesystem::path, MarkupExportError>> making = exporter.fileForDragOut(document, original);
  const Expected<std::filesystem::path, MarkupExportError> made = co_await making;
  const std::shared_ptr<MarkupWindowModel> alive = model.lock();
  if (!alive || alive->generation_ != ticket) {
    // With nothing drawn the export can answer the picture's own file, which must not be deleted.
    if (made && *made != original.info.fileURL) exporter.files()->removeDragFile(*made);
    co_return std::nullopt;
  }
  alive->tookHandOut(document, made);
  if (!made) co_return std::nullopt;
  co_return *made;
}

void MarkupWindowModel::tookHandOut(const MarkupDocument& document,
                                    const Expected<std::filesystem::path, MarkupExportError>& made) {
  if (made) {
    if (*made != session_->original.info.fileURL) untaken_.insert(*made);
    handedOn_ = HandedOn{document, *made};
    // Files for other document states go now: with A waiting and B just made, A is deleted and B
    // stays.
    discardUntaken(*made);
  } else {
    assign(notice_, std::optional(Notice::handOnFailed(made.error())));
  }
  // An edit may have started another making meanwhile, and that one must stay joinable. After a
  // failure the reset lets the next call try again.
  if (handingOn_ && handingOn_->document == document) handingOn_.reset();
}

std::optional<std::filesystem::path> MarkupWindowModel::readyFlattenedFile() const {
  if (!session_ || !handedOn_ || session_->model->textEdit()) return std::nullopt;
  if (handedOn_->document != session_->model->document()) return std::nullopt;
  return handedOn_->file;
}

// Changes state although it reads as a question: once moved to taken_, the file is out of
// discardUntaken()'s reach, and asking again still gives true.
bool MarkupWindowModel::handsOut(const std::filesystem::path& file) {
  if (const auto made = untaken_.find(file); made != untaken_.end()) {
    taken_.insert(untaken_.extract(made));
    return true;
  }
  if (taken_.contains(file)) return true;
  return session_ && file == session_->original.info.fileURL;
}

Task<void> MarkupWindowModel::share() {
  if (notice_ == Notice::shareFailed()) assign(notice_, std::optional<Notice>());
  // A file discarded between being made and being handed out is made once more.
  for (int attempt = 0; attempt < 2; ++attempt) {
    Task<std::optional<std::filesystem::path>> making = flattenedFile();
    const std::optional<std::filesystem::path> file = co_await making;
    // No file means no picture, a failure tookHandOut() has already put in the notice, or a window
    // that has moved on.
    if (!file) co_return;
    if (handsOut(*file)) {
      // Told only while the picture that was shared is still shown.
      sharer_->share(*file, [model = weak_from_this(), ticket = generation_] {
        const std::shared_ptr<MarkupWindowModel> alive = model.lock();
        if (alive && alive->generation_ == ticket) alive->assign(alive->notice_, std::optional(Notice::shareFailed()));
      });
      co_return;
    }
  }
}

}  // namespace quorvel
