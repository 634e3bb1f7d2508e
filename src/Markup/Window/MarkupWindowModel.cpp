/*
 * Runs the life of one picture in the window: opening, showing, storing and closing. The calls
 * that bring in a picture or a new phase first run closeCurrent(), which stores the markup and
 * resets the per-picture fields, then advance generation_, so that work begun earlier finds its
 * ticket stale. Done goes through storeBeforeLeaving(), which can hold the picture back once when
 * storing fails.
 */
#include "Markup/Window/MarkupWindowModel.h"

#include "Markup/MarkupModule.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {

// The constructor is private, so make_shared cannot reach it. Shared ownership is needed because
// weak_from_this() would otherwise give an empty pointer.
std::shared_ptr<MarkupWindowModel> MarkupWindowModel::make(
    Executor& mainExecutor, std::shared_ptr<MarkupFlattener> flattener, MarkupExporter exporter,
    std::shared_ptr<MarkupPasteboardWriting> pasteboard, std::shared_ptr<MarkupSaveLocationChoosing> saveLocation,
    std::shared_ptr<MarkupSharing> sharer, ProductIdentity identity) {
  return std::shared_ptr<MarkupWindowModel>(
      new MarkupWindowModel(mainExecutor, std::move(flattener), std::move(exporter), std::move(pasteboard),
                            std::move(saveLocation), std::move(sharer), std::move(identity)));
}

MarkupWindowModel::MarkupWindowModel(Executor& mainExecutor, std::shared_ptr<MarkupFlattener> flattener,
                                     MarkupExporter exporter, std::shared_ptr<MarkupPasteboardWriting> pasteboard,
                                     std::shared_ptr<MarkupSaveLocationChoosing> saveLocation,
                                     std::shared_ptr<MarkupSharing> sharer, ProductIdentity identity)
    : main_(mainExecutor),
      copyName_([](const std::filesystem::path& file) { return file.stem().string(); }),
      flattener_(std::move(flattener)),
      exporter_(std::move(exporter)),
      pasteboard_(std::move(pasteboard)),
      saveLocation_(std::move(saveLocation)),
      sharer_(std::move(sharer)),
      identity_(std::move(identity)) {}

void MarkupWindowModel::setSession(std::optional<MarkupSession> session) {
  session_ = std::move(session);
  observers_.notify();
}

std::shared_ptr<MarkupEditorModel> MarkupWindowModel::editor() const { return session_ ? session_->model : nullptr; }

bool MarkupWindowModel::closesWithoutSaving() const {
  return warnedNotStored_ && session_ && session_->model->saveProblem().has_value();
}

// Does not advance generation_ itself: each caller here does so right after. A failed store does
// not stop the closing, so done() asks storeBeforeLeaving() first.
void MarkupWindowModel::closeCurrent() {
  if (session_) session_->model->saveNow();
  assign(warnedNotStored_, false);
  setSession(std::nullopt);
  assign(fileURL_, std::optional<std::filesystem::path>());
  assign(phase_, Phase::empty());
  assign(notice_, std::optional<Notice>());
  assign(isBusy_, false);
  isAsking_ = false;
  assign(zoom_, MarkupZoom::fit());
  handedOn_.reset();
  // A making still under way runs on; its stale generation makes it delete what it made.
  handingOn_.reset();
  discardUntaken(std::nullopt);
  // Files given away are only forgotten; they stay on disk for whoever received them.
  taken_.clear();
}

void MarkupWindowModel::discardUntaken(const std::optional<std::filesystem::path>& keeping) {
  for (auto file = untaken_.begin(); file != untaken_.end();) {
    if (keeping && *file == *keeping) {
      ++file;
      continue;
    }
    exporter_.files()->removeDragFile(*file);
    file = untaken_.erase(file);
  }
}

Task<void> MarkupWindowModel::open(std::filesystem::path file) {
  return openPicture(weak_from_this(), std::move(file));
}

Task<void> MarkupWindowModel::openPicture(std::weak_ptr<MarkupWindowModel> model, std::filesystem::path file) {
  std::int64_t ticket = 0;
  std::shared_ptr<MarkupFlattener> flattener;
  Executor* main = nullptr;
  ProductIdentity identity;
  {
    // The strong pointer ends with this block, so a slow opening does not keep the model alive.
    const std::shared_ptr<MarkupWindowModel> opener = model.lock();
    if (!opener) co_return;
    opener->closeCurrent();
    ticket = ++opener->generation_;
    opener->assign(opener->fileURL_, std::optional(file));
    opener->assign(opener->phase_, Phase::opening());
    flattener = opener->flattener_;
    main = &opener->main_;
    identity = opener->identity_;
  }
  Task<Expected<MarkupSession, MarkupPictureError>> opening =
      MarkupSession::open(std::move(file), std::move(flattener), *main, std::move(identity));
  Expected<MarkupSession, MarkupPictureError> session = co_await opening;
  const std::shared_ptr<MarkupWindowModel> alive = model.lock();
  // If A opens with ticket 1 and B then with ticket 2, A's late result finds generation 2 and is
  // dropped, failure or not.
  if (!alive || alive->generation_ != ticket) co_return;
  if (!session) {
    alive->assign(alive->phase_, Phase::failed(session.error()));
    co_return;
  }
  // The session goes in before the phase, so an observer told of the editing phase finds an
  // editor.
  alive->setSession(std::move(*session));
  alive->assign(alive->phase_, Phase::editing());
}

void MarkupWindowModel::show(MarkupSession session) {
  closeCurrent();
  ++generation_;
  // Read before the next line moves the session away.
  assign(fileURL_, std::optional(session.original.info.fileURL));
  setSession(std::move(session));
  assign(phase_, Phase::editing());
}

// Starts no opening; the phase stays at opening until another call changes it.
void MarkupWindowModel::showOpening(const std::filesystem::path& file) {
  closeCurrent();
  ++generation_;
  assign(fileURL_, std::optional(file));
  assign(phase_, Phase::opening());
}

void MarkupWindowModel::show(MarkupPictureError failure, const std::filesystem::path& file) {
  closeCurrent();
  ++generation_;
  assign(fileURL_, std::optional(file));
  assign(phase_, Phase::failed(failure));
}

// Unlike the other overloads, leaves the picture and generation_ alone.
void MarkupWindowModel::show(std::optional<Notice> notice, bool busy) {
  assign(notice_, std::move(notice));
  assign(isBusy_, busy);
}

void MarkupWindowModel::finishEditing() {
  const std::shared_ptr<MarkupEditorModel> editing = editor();
  if (!editing) return;
  // Applied before storing, so that the stored markup includes the crop.
  if (editing->tool() == MarkupTool::crop) editing->applyCrop();
  editing->saveNow();
}

bool MarkupWindowModel::storeBeforeLeaving() {
  if (!session_) return true;
  finishEditing();
  // On the first failed store the flag is set and the answer is false; on the second the flag lets
  // the picture go with its markup unstored. closeCurrent() clears it for the next picture.
  if (!session_->model->saveProblem() || warnedNotStored_) return true;
  assign(warnedNotStored_, true);
  return false;
}

void MarkupWindowModel::storeBeforeEnding() {
  if (!session_) return;
  finishEditing();
  if (!session_->model->saveProblem()) return;
  QuorvelCore::logger(MarkupModule::logCategory)
      ->error("the markup of {} was not stored when the app quit and is lost",
              session_->original.info.fileURL.string());
}

void MarkupWindowModel::done() {
  if (!storeBeforeLeaving()) return;
  // Copied because closeCurrent() clears fileURL_ before the handler is told.
  const std::optional<std::filesystem::path> file = fileURL_;
  if (session_) {
    const MarkupDocument& document = session_->model->document();
    // Has to come before closeCurrent(), since document refers into the session. A 4000 by 3000
    // picture cropped to 800 by 600 gives 800 by 600.
    finishedSize_ = document.crop ? MarkupPixelSize{document.crop->width, document.crop->height} : document.picture;
  } else {
    finishedSize_.reset();
  }
  closeCurrent();
  ++generation_;
  // Comes last, so the handler may open another picture without anything here closing it again. It
  // also runs when no session was open.
  if (onDone_) onDone_(file);
}

void MarkupWindowModel::saveNow() { finishEditing(); }

}  // namespace quorvel
