/*
 * Runs one markup window around one window model and carries a shot from annotate() to the end of
 * its edit. Both annotate() overloads meet in open(), which stores the picture already open before
 * it loads the next, and sets the model's done callback to finish(). finish() orders the window
 * out and may hand the shot back. shot_, returnsToPreview_ and isShown_ hold the state of the
 * current edit between these calls.
 */
#include "ProductUI/Widgets/Markup/MarkupEditorController.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QVBoxLayout>

#include <utility>

#include "Library/StandardizedPath.h"
#include "ProductUI/Models/Markup/MarkupTexts.h"
#include "ProductUI/Widgets/Look/WindowPlacement.h"
#include "ProductUI/Widgets/Markup/MarkupCanvasView.h"
#include "ProductUI/Widgets/Markup/MarkupEditorAnchors.h"
#include "ProductUI/Widgets/Markup/MarkupEditorView.h"
#include "ProductUI/Widgets/Markup/MarkupEditorWindow.h"
#include "ProductUI/Widgets/Panels/WindowKeyFilter.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {
namespace {

// Both sides go through resolvedPath(), so two spellings that resolve alike count as one file.
bool isSameFile(const std::filesystem::path& one, const std::filesystem::path& other) {
  return resolvedPath(one) == resolvedPath(other);
}

}  // namespace

std::shared_ptr<MarkupEditorController> MarkupEditorController::make(Executor& mainExecutor,
                                                                     std::shared_ptr<MarkupWindowModel> model,
                                                                     CaptureWindowing windowing) {
  // make_shared cannot reach the private constructor. Shared ownership is needed, because the
  // callbacks lock what weak_from_this() gives.
  return std::shared_ptr<MarkupEditorController>(
      new MarkupEditorController(mainExecutor, std::move(model), std::move(windowing)));
}

MarkupEditorController::MarkupEditorController(Executor& mainExecutor, std::shared_ptr<MarkupWindowModel> model,
                                               CaptureWindowing windowing)
    : main_(mainExecutor),
      model_(std::move(model)),
      windowing_(std::move(windowing)),
      anchors_(std::make_shared<MarkupEditorAnchors>()) {}

MarkupEditorController::~MarkupEditorController() = default;

MarkupEditorWindow& MarkupEditorController::window() {
  if (window_) return *window_;
  window_ = std::make_unique<MarkupEditorWindow>();
  window_->setWindowTitle(QString::fromStdString(L10n::Markup::windowTitle().resolved()));
  // The controller owns the window and the routing, so a strong capture in their callbacks would
  // be a cycle that keeps all of them alive.
  const std::weak_ptr<MarkupEditorController> weak = weak_from_this();
  window_->onCloseRequest = [weak] {
    if (const auto self = weak.lock()) self->requestClose();
  };
  routing_.onKey = [weak](const MarkupKey& key) {
    const auto self = weak.lock();
    return self && self->model_->handle(key);
  };
  routing_.onCommand = [weak](MarkupCommand command) {
    const auto self = weak.lock();
    return self && self->model_->perform(command);
  };
  routing_.canvasHasKeys = [weak] {
    const auto self = weak.lock();
    // The canvas is tested first: once it is gone, its null pointer would equal the null
    // focusWidget() of a window without focus.
    return self && self->window_ && self->anchors_->canvas &&
           self->window_->focusWidget() == self->anchors_->canvas.data();
  };
  new WindowKeyFilter(*window_, [weak](const QKeyEvent& event) {
    const auto self = weak.lock();
    return self && self->takesKey(event);
  });
  view_ = new MarkupEditorView(main_, model_, anchors_);
  auto* layout = new QVBoxLayout(window_.get());
  layout->setContentsMargins(0, 0, 0, 0);
  // The layout makes the view a child of the window, which then owns it; view_ merely points to
  // it.
  layout->addWidget(view_);
  window_->setMinimumSize(MarkupEditorView::minimumContentSize);
  centreOnPrimaryScreen(*window_);
  return *window_;
}

bool MarkupEditorController::takesKey(const QKeyEvent& event) {
  // The models have the first say; the close shortcut is looked at when routing has declined the
  // key.
  if (routing_.route(event)) return true;
  if (!event.matches(QKeySequence::Close)) return false;
  // A held Ctrl+W closes once: a second Done would close past the warning that the markup was not stored.
  if (!event.isAutoRepeat()) requestClose();
  return true;
}

void MarkupEditorController::annotate(const SavedShot& shot) { open(shot, true); }

void MarkupEditorController::annotate(const LibraryItem& item) {
  if (item.kind != LibraryItemKind::screenshot) return;
  // An unknown pixel size becomes 0. The false keeps this shot from being handed back at the end.
  open(SavedShot{item.fileURL, item.createdAt, item.pixelWidth.value_or(0), item.pixelHeight.value_or(0), item.appName},
       false);
}

void MarkupEditorController::open(SavedShot shot, bool returnsToPreview) {
  // Called for its effect: bringForward() dereferences window_, which is null until this has run
  // once.
  window();
  const MarkupWindowPhase::Kind phase = model_->phase().kind;
  if (isShown_ && (phase == MarkupWindowPhase::Kind::opening || phase == MarkupWindowPhase::Kind::editing) &&
      showsFile(shot.fileURL)) {
    // Annotating the file already shown keeps its edit and changes just where it returns: opened
    // from the library, then annotated from the preview, it is handed back on Done.
    returnsToPreview_ = returnsToPreview;
    bringForward();
    return;
  }
  // The open picture and where it returns stay while its markup waits for the person's word.
  if (!model_->storeBeforeLeaving()) {
    bringForward();
    return;
  }
  returnsToPreview_ = returnsToPreview;
  // Copied before the shot is moved away, as the model still needs the path below.
  const std::filesystem::path file = shot.fileURL;
  shot_ = std::move(shot);
  const std::weak_ptr<MarkupEditorController> weak = weak_from_this();
  model_->setOnDone([weak](const std::optional<std::filesystem::path>&) {
    if (const auto self = weak.lock()) self->finish(self->model_->finishedSize());
  });
  model_->setCopyName([](const std::filesystem::path& picture) {
    return L10n::Markup::copyName(picture.stem().string()).resolved();
  });
  // The picture loads in a task; nothing here waits for it before going on to bring the window
  // forward.
  spawn(main_, model_->open(file));
  bringForward();
  isShown_ = true;
}

void MarkupEditorController::bringForward() {
  windowing_.orderFront(*window_);
  windowing_.makeKey(*window_);
}

// Hands nothing back without a finished size or for a shot that came from the library. Otherwise
// the finished size replaces the shot's own: 800 by 600 finished at 400 by 300 goes back as 400 by
// 300. The shot leaves shot_ before onFinished_ runs, so a second call has nothing to hand back.
void MarkupEditorController::finish(std::optional<MarkupPixelSize> finishedSize) {
  if (window_ && isShown_) windowing_.orderOut({window_.get()});
  isShown_ = false;
  std::optional<SavedShot> shot = std::exchange(shot_, std::nullopt);
  if (!shot || !finishedSize || !returnsToPreview_) return;
  shot->pixelWidth = finishedSize->width;
  shot->pixelHeight = finishedSize->height;
  if (onFinished_) onFinished_(*shot);
}

bool MarkupEditorController::showsFile(const std::filesystem::path& file) const {
  return model_->fileURL() && isSameFile(*model_->fileURL(), file);
}

bool MarkupEditorController::fileWillLeave(const std::filesystem::path& file) {
  if (!isShown_ || !showsFile(file)) return false;
  model_->saveNow();
  return true;
}

bool MarkupEditorController::fileLeft(const std::filesystem::path& file) {
  if (!isShown_ || !showsFile(file)) return false;
  // Cleared before Done, whose callback runs finish(): a shot whose file has left must not go back
  // to the preview.
  returnsToPreview_ = false;
  model_->done();
  // A phase other than empty means the first Done stopped at the warning; the second goes past it.
  if (model_->phase().kind != MarkupWindowPhase::Kind::empty) model_->done();
  return true;
}

bool MarkupEditorController::storeBeforeQuitting() {
  if (model_->storeBeforeLeaving()) return true;
  // Without a window no picture was ever opened here, and there is nothing to bring forward.
  if (window_) bringForward();
  return false;
}

void MarkupEditorController::requestClose() {
  if (model_->phase().kind == MarkupWindowPhase::Kind::empty) {
    // No picture is open to be stored or handed back, so the model's Done is skipped.
    finish(std::nullopt);
  } else {
    model_->done();
  }
}

QWidget* MarkupEditorController::hostWindow() const { return window_.get(); }

QWidget* MarkupEditorController::shareAnchor() const { return anchors_->share.data(); }

}  // namespace quorvel
