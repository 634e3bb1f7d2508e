/*
 * Carries the model's shot changes onto one floating panel. The model's observer calls syncPanel,
 * which orders the panel out or spawns loadAndPresent; that awaits the picture, then the drag
 * file, and hands both to present. A load that comes back with an older generation_ is dropped.
 * The panel owns the view on show as its Qt parent, while replaced views have no parent and belong
 * to retired_. Nothing is followed until start is called.
 */
#include "ProductUI/Widgets/ShotPreview/ShotPreviewController.h"

#include <cmath>
#include <utility>

#include "Markup/HandOut/MarkupShotHandOff.h"
#include "ProductUI/Models/CaptureBar/ShotPreviewPlacement.h"
#include "ProductUI/Widgets/Panels/DesktopSpace.h"
#include "ProductUI/Widgets/Panels/PanelMarking.h"
#include "ProductUI/Thumbnails/ThumbnailScaling.h"
#include "ProductUI/Widgets/ShotPreview/ShotDragSource.h"
#include "ProductUI/Widgets/ShotPreview/ShotPreviewPanel.h"
#include "ProductUI/Widgets/ShotPreview/ShotPreviewView.h"
#include "ProductUI/Widgets/ShotPreview/ShotThumbnailLoader.h"
#include "QuorvelCore/Concurrency/Priority.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"

namespace quorvel {
namespace {

ScreenRect screenRectOf(const QRect& rect) {
  return {double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height())};
}

QRect qRectOf(const ScreenRect& rect) {
  return QRect(static_cast<int>(std::lround(rect.x)), static_cast<int>(std::lround(rect.y)),
               static_cast<int>(std::lround(rect.width)), static_cast<int>(std::lround(rect.height)));
}

// Makes the thumbnail from the marked-up picture when there is one and otherwise from the file, so
// a failed drawing can still leave a picture. The parameters are taken by value because the
// coroutine must keep them alive across its suspensions.
Task<std::optional<QImage>> handedOffThumbnail(std::shared_ptr<MarkupShotHandOff> handOff, std::filesystem::path file) {
  Task<std::optional<MarkupFlattened>> annotating = handOff->annotatedPicture(file);
  std::optional<MarkupFlattened> annotated = co_await std::move(annotating);
  if (!annotated) {
    Task<std::optional<QImage>> loading = ShotThumbnailLoader::load(std::move(file));
    co_return co_await std::move(loading);
  }
  auto scale = [picture = std::move(annotated->image)] {
    return std::optional<QImage>(downscaledPicture(*picture, ShotThumbnailLoader::maxPixelSize));
  };
  co_return co_await runOn(globalExecutor(Priority::userInitiated), std::move(scale));
}

Task<std::optional<std::filesystem::path>> fileItself(std::filesystem::path file) { co_return file; }

}  // namespace

// Turns the hand-off into the two functions the other constructor takes. handOff is copied into
// each closure and not moved, because both conditions read it and the order in which arguments are
// evaluated is not fixed.
ShotPreviewController::ShotPreviewController(Executor& mainExecutor, std::shared_ptr<ShotPreviewModel> model,
                                             CaptureWindowing windowing, UsableFrame usableFrame,
                                             std::shared_ptr<MarkupShotHandOff> handOff)
    : ShotPreviewController(
          mainExecutor, std::move(model), std::move(windowing), std::move(usableFrame),
          handOff ? Thumbnailing(
                        [handOff](std::filesystem::path file) { return handedOffThumbnail(handOff, std::move(file)); })
                  : Thumbnailing(&ShotThumbnailLoader::load),
          handOff ? DragFiling([handOff](std::filesystem::path file) { return handOff->dragFile(std::move(file)); })
                  : DragFiling(&fileItself)) {}

ShotPreviewController::ShotPreviewController(Executor& mainExecutor, std::shared_ptr<ShotPreviewModel> model,
                                             CaptureWindowing windowing, UsableFrame usableFrame,
                                             Thumbnailing thumbnail, DragFiling dragFile)
    : main_(mainExecutor),
      model_(std::move(model)),
      windowing_(std::move(windowing)),
      usableFrame_(std::move(usableFrame)),
      thumbnail_(std::move(thumbnail)),
      dragFile_(std::move(dragFile)) {}

ShotPreviewController::~ShotPreviewController() {
  // Expires the weak pointers held by the observer and by loads still under way, so neither
  // touches this controller afterwards.
  alive_.reset();
  if (model_->shotObserver) model_->shotObserver = nullptr;
  // Retired views have no parent to delete them. A QPointer whose view is already gone gives null,
  // which delete accepts.
  for (const QPointer<ShotPreviewView>& view : retired_) delete view.data();
}

void ShotPreviewController::start() {
  model_->shotObserver = [this, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.lock()) syncPanel();
  };
  // The observer hears only of later changes, so a shot the model already holds is picked up here.
  syncPanel();
}

void ShotPreviewController::focus() {
  if (!isShown_ || !panel_) return;
  windowing_.orderFront(*panel_);
  windowing_.makeKey(*panel_);
}

std::optional<QRect> ShotPreviewController::frame() const {
  if (!panel_) return std::nullopt;
  return panel_->geometry();
}

bool ShotPreviewController::isHiddenFromOtherReaders() const { return panel_ && panelIsMarked(*panel_); }

bool ShotPreviewController::keepsItsPlace() const {
  if (!panel_) return false;
  const Qt::WindowFlags floating = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
  return (panel_->windowFlags() & floating) == floating && panel_->testAttribute(Qt::WA_ShowWithoutActivating);
}

void ShotPreviewController::syncPanel() {
  // Raised for a dismissal too, before the shot is looked at: a load begun at generation 1 finds 2
  // after the dismissal and ends without showing anything.
  ++generation_;
  const std::optional<SavedShot>& shot = model_->shot();
  if (!shot) {
    if (isShown_ && panel_) {
      windowing_.orderOut({panel_.get()});
      isShown_ = false;
      windowPixelsKept_.reset();
    }
    return;
  }
  spawn(main_, loadAndPresent(alive_, this, *shot, generation_, thumbnail_, dragFile_));
}

// Static and given copies of what it needs, because the controller may be destroyed while a load
// waits.
Task<void> ShotPreviewController::loadAndPresent(std::weak_ptr<bool> alive, ShotPreviewController* controller,
                                                 SavedShot shot, std::int64_t generation, Thumbnailing thumbnail,
                                                 DragFiling dragFile) {
  Task<std::optional<QImage>> picturing = thumbnail(shot.fileURL);
  std::optional<QImage> picture = co_await std::move(picturing);
  Task<std::optional<std::filesystem::path>> filing = dragFile(shot.fileURL);
  std::optional<std::filesystem::path> file = co_await std::move(filing);
  // alive is tested first, since the other two conditions read through the controller. Nothing is
  // awaited between this check and present, so the answer still holds there.
  if (!alive.lock() || controller->generation_ != generation || controller->model_->shot() != shot) co_return;
  controller->present(std::move(picture), std::move(file));
}

void ShotPreviewController::present(std::optional<QImage> thumbnail, std::optional<std::filesystem::path> dragFile) {
  if (!panel_) makePanel();
  auto* view = new ShotPreviewView(main_, model_, std::move(thumbnail), std::move(dragFile));
  if (view_ != nullptr) retire(view_);
  view_ = view;
  panel_->setContent(view_);
  // The layout's wish within the view's own limits: its width is fixed.
  const QSize fitting = view_->sizeHint().expandedTo(view_->minimumSize()).boundedTo(view_->maximumSize());
  if (fitting.width() <= 1 || fitting.height() <= 1) return;
  const double width = fitting.width();
  const double height = fitting.height();
  const ScreenPoint pointer = windowing_.pointerLocation();
  const QPoint pointerInQt = desktopToQt(QPointF(pointer.x, pointer.y)).toPoint();
  // A panel already up is resized from its present place, so one the user has moved does not jump
  // back to the corner.
  if (isShown_) {
    panel_->setGeometry(qRectOf(ShotPreviewPlacement::keepingCorner(screenRectOf(panel_->geometry()), width, height)));
  } else {
    const std::optional<ScreenRect> placed =
        ShotPreviewPlacement::fresh(screenRectOf(usableFrame_(pointerInQt)), width, height);
    if (!placed) return;
    panel_->setGeometry(qRectOf(*placed));
    // A display shot taken while the panel shows composes what it hides from the windows beneath.
    if (windowing_.keepWindowPixels) windowPixelsKept_ = windowing_.keepWindowPixels();
    windowing_.orderFront(*panel_);
    isShown_ = true;
  }
  view_->resize(panel_->size());
  // The panel can appear or grow under a resting pointer, so the model is told here without
  // waiting for an enter event.
  if (panel_->geometry().contains(pointerInQt)) model_->pointerEntered();
}

void ShotPreviewController::makePanel() {
  panel_ = std::make_unique<ShotPreviewPanel>();
  // The callbacks hold the model weakly so that the panel does not extend its life. With the model
  // gone, a key counts as unused and hover is ignored.
  const std::weak_ptr<ShotPreviewModel> weakModel = model_;
  panel_->onKey = [weakModel](const CaptureKey& key) {
    const auto held = weakModel.lock();
    return held && held->handle(key);
  };
  panel_->onHover = [weakModel](bool entered) {
    const auto held = weakModel.lock();
    if (!held) return;
    if (entered) {
      held->pointerEntered();
    } else {
      held->pointerExited();
    }
  };
  // Before the panel is first mapped, so that a window manager reads its states from the start.
  markPanel(*panel_);
}

// The old view goes now, unless a drag from it still runs its loop: then at a later shot or with the
// controller.
void ShotPreviewController::retire(ShotPreviewView* view) {
  // Hidden and unparented so that the panel no longer shows or owns it. The sweep below tests this
  // view together with earlier ones: without a running drag it is deleted within this call, while
  // a dragging one waits because its event handler is still on the stack.
  view->hide();
  view->setParent(nullptr);
  retired_.emplace_back(view);
  std::erase_if(retired_, [](const QPointer<ShotPreviewView>& held) {
    if (held.isNull()) return true;
    if (held->dragSource() != nullptr && held->dragSource()->isDragging()) return false;
    delete held.data();
    return true;
  });
}

}  // namespace quorvel
