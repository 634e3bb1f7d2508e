/*
 * Connects the export window to its model and to the window operations it was given. The window is
 * built at the first request, with its close request and keys routed back here. Closing takes one
 * path: requestClose and fileLeft call the model's done, and the onDone callback orders the window
 * out and clears isShown_. exportRecording installs that callback before it opens a recording.
 */
#include "ProductUI/Widgets/Export/ExportController.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

#include "Library/StandardizedPath.h"
#include "ProductUI/Models/ExportWindow/ExportTexts.h"
#include "ProductUI/Widgets/Export/ExportAnchors.h"
#include "ProductUI/Widgets/Export/ExportView.h"
#include "ProductUI/Widgets/Export/ExportWindow.h"
#include "ProductUI/Widgets/Panels/KeyEventCodes.h"
#include "ProductUI/Widgets/Panels/WindowKeyFilter.h"

namespace quorvel {

std::shared_ptr<ExportController> ExportController::make(std::shared_ptr<ExportWindowModel> model,
                                                         std::shared_ptr<ExportPicturing> picture,
                                                         CaptureWindowing windowing) {
  // The constructor is private, so make_shared cannot reach it. The object must be held by a
  // shared_ptr, or weak_from_this gives the callbacks nothing to lock.
  return std::shared_ptr<ExportController>(
      new ExportController(std::move(model), std::move(picture), std::move(windowing)));
}

ExportController::ExportController(std::shared_ptr<ExportWindowModel> model, std::shared_ptr<ExportPicturing> picture,
                                   CaptureWindowing windowing)
    : model_(std::move(model)),
      picture_(std::move(picture)),
      windowing_(std::move(windowing)),
      anchors_(std::make_shared<ExportAnchors>()) {}

ExportController::~ExportController() = default;

ExportWindow& ExportController::window() {
  if (window_) return *window_;
  window_ = std::make_unique<ExportWindow>();
  window_->setWindowTitle(QString::fromStdString(L10n::Export::windowTitle().resolved()));
  // The controller owns the window, so a strong pointer in the window's callbacks would keep both
  // alive for good.
  const std::weak_ptr<ExportController> weak = weak_from_this();
  window_->onCloseRequest = [weak] {
    if (const auto self = weak.lock()) self->requestClose();
  };
  new WindowKeyFilter(*window_, [weak](const QKeyEvent& event) {
    const auto self = weak.lock();
    return self && self->takesKey(event);
  });
  view_ = new ExportView(model_, picture_, anchors_);
  auto* layout = new QVBoxLayout(window_.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  window_->setMinimumSize(ExportView::minimumContentSize);
  // Placed once, when made, and after the minimum size has been applied, since the size decides
  // the corner. An 800 by 600 window in an available area of 1920 by 1080 at the origin goes to
  // 560, 240.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(), window_->size());
    frame.moveCenter(screen->availableGeometry().center());
    window_->move(frame.topLeft());
  }
  return *window_;
}

void ExportController::show(ExportWindow& shown) {
  windowing_.orderFront(shown);
  windowing_.makeKey(shown);
  isShown_ = true;
}

// Escape and Return (or keypad Enter) go to the model; Space is left to the focused control. A held key
// acts once.
bool ExportController::takesKey(const QKeyEvent& event) {
  const std::optional<std::uint32_t> code = keyCodeOfKeyEvent(event);
  // Codes beyond 16 bits are turned away before the cast, which would otherwise wrap them onto
  // another key: 65572 would become 36.
  if (!code || *code > UINT16_MAX) return false;
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  const std::optional<ExportWindowKey> key =
      exportWindowKey(static_cast<std::uint16_t>(*code), modifiers.testFlag(Qt::AltModifier),
                      modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::MetaModifier));
  if (!key || *key == ExportWindowKey::playPause) return false;
  if (event.isAutoRepeat()) return true;
  return model_->handle(*key);
}

void ExportController::exportRecording(const std::filesystem::path& recording, ExportFormat format) {
  ExportWindow& shown = window();
  const auto& phase = model_->phase().value;
  const bool openOrOpening = std::holds_alternative<ExportWindowPhase::Opening>(phase) ||
                             std::holds_alternative<ExportWindowPhase::Ready>(phase);
  // All three must hold. A hidden window, or a phase other than opening or ready, opens the
  // recording afresh even if the file is the same.
  if (isShown_ && openOrOpening && showsFile(recording)) {
    show(shown);
    return;
  }
  model_->onDone = [weak = weak_from_this()] {
    const auto self = weak.lock();
    if (!self) return;
    // The shown flag is checked so that a second Done does not order out a window that is already
    // out.
    if (self->window_ && self->isShown_) self->windowing_.orderOut({self->window_.get()});
    self->isShown_ = false;
  };
  model_->open(recording, format);
  show(shown);
}

bool ExportController::showsFile(const std::filesystem::path& file) const {
  // Both sides are resolved, so different spellings of one path can match; with no file in the
  // model the answer is false.
  return model_->fileURL() && resolvedPath(*model_->fileURL()) == resolvedPath(file);
}

bool ExportController::fileLeft(const std::filesystem::path& file) {
  // A running export keeps the window, and a file other than the shown one does not concern it.
  if (!isShown_ || model_->isExporting() || !showsFile(file)) return false;
  model_->done();
  return true;
}

bool ExportController::stopForQuit(double seconds) const { return model_->cancelForQuit(seconds); }

void ExportController::requestClose() { model_->done(); }

QWidget* ExportController::hostWindow() const { return window_.get(); }

QWidget* ExportController::shareAnchor() const { return anchors_->share.data(); }

}  // namespace quorvel
