/*
 * Puts the search panel on screen and takes it off as the model's isShown() says. After start(),
 * the model's shownObserver runs sync(), which leads to present() or to a hide. The panel is built
 * once, by prepare() or the first present(), and then reused. Showing, hiding and the pointer's
 * position go through Presenting, so the same steps serve a real window and one drawn into an
 * image.
 */
#include "ProductUI/Widgets/Library/LibrarySearchPanelController.h"

#include <cmath>

#include <QCursor>
#include <QImage>
#include <QPainter>

#include "ProductUI/Models/Search/LibrarySearchTexts.h"
#include "ProductUI/Widgets/Library/LibrarySearchFieldView.h"
#include "ProductUI/Widgets/Library/LibrarySearchPanel.h"
#include "ProductUI/Widgets/Library/LibrarySearchPanelView.h"
#include "QuorvelCore/Product/Logging.h"
#include "ProductUI/Widgets/Panels/PanelFocus.h"
#include "ProductUI/Widgets/Panels/PanelMarking.h"

namespace quorvel {

namespace {
// Height kept free under the panel when it is placed, as far as the screen allows, since
// followSize() grows it downwards.
constexpr double panelRoomBelow = 336;
}  // namespace

LibrarySearchPanelController::Presenting LibrarySearchPanelController::Presenting::onScreen() {
  return {[](QWidget& window) { bringForward(window); }, [](QWidget& window) { window.hide(); },
          [] { return QCursor::pos(); }};
}

LibrarySearchPanelController::Presenting LibrarySearchPanelController::Presenting::offscreen(
    QPoint pointer, std::shared_ptr<QImage> drawn) {
  return {[drawn](QWidget& window) {
            if (!drawn) return;
            window.adjustSize();
            *drawn = QImage(window.size(), QImage::Format_ARGB32_Premultiplied);
            drawn->fill(Qt::transparent);
            // DrawChildren alone leaves out the window's own background, so the image stays
            // transparent where no child paints.
            window.render(drawn.get(), QPoint(), QRegion(), QWidget::DrawChildren);
          },
          [](QWidget&) {}, [pointer] { return pointer; }};
}

LibrarySearchPanelController::LibrarySearchPanelController(Executor& mainExecutor,
                                                           std::shared_ptr<LibrarySearchPanelModel> model,
                                                           std::shared_ptr<LibraryThumbnailCache> thumbnails,
                                                           Presenting presenting,
                                                           std::function<QRect(QPoint)> usableFrame, Calendar calendar,
                                                           std::function<double()> uptime)
    : main_(mainExecutor),
      model_(std::move(model)),
      thumbnails_(std::move(thumbnails)),
      presenting_(std::move(presenting)),
      usableFrame_(std::move(usableFrame)),
      calendar_(std::move(calendar)),
      uptime_(std::move(uptime)) {}

LibrarySearchPanelController::~LibrarySearchPanelController() {
  if (model_->shownObserver) model_->shownObserver = nullptr;
}

void LibrarySearchPanelController::start() {
  // The observer holds a bare pointer to the controller; the weak reference to alive_ turns a call
  // after its end into nothing.
  model_->shownObserver = [this, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.lock()) sync();
  };
  sync();
}

void LibrarySearchPanelController::prepare() { makePanel(); }

void LibrarySearchPanelController::makePanel() {
  if (panel_) return;
  panel_ = std::make_unique<LibrarySearchPanel>();
  panel_->setWindowTitle(QString::fromStdString(L10n::Library::searchPanelTitle().resolved()));
  // The panel is the view's parent and owns it; content_ only points to it.
  content_ = new LibrarySearchPanelView(
      main_, model_, thumbnails_, calendar_, [this](QSize size) { followSize(size); }, panel_.get());
  const std::weak_ptr<LibrarySearchPanelModel> weakModel = model_;
  // The callbacks ask the model to hide and leave the window alone; sync() hides it once isShown()
  // is false.
  const auto hideModel = [weakModel] {
    if (const auto held = weakModel.lock()) held->hide();
  };
  panel_->onCancel = hideModel;
  panel_->onResignKey = hideModel;
  content_->adjustSize();
  panel_->resize(content_->size());
  markPanel(*panel_);
}

std::optional<QRect> LibrarySearchPanelController::frame() const {
  if (!panel_) return std::nullopt;
  return panel_->geometry();
}

bool LibrarySearchPanelController::fieldHasKeys() const {
  return panel_ && content_ && panel_->focusWidget() == content_->field();
}

void LibrarySearchPanelController::sync() {
  if (model_->isShown().get()) {
    present();
  } else if (isShown_ && panel_) {
    presenting_.hide(*panel_);
    isShown_ = false;
  }
}

// Centres the panel across the usable frame and puts its top a fifth of the way down, or higher
// when too little room would stay below. A 600 by 400 panel in 1920 by 1080 at the origin gets x
// 660 and y 216; in a height of 700 the room is used up and y is 0. A panel wider than the frame
// starts at its left edge.
QRect LibrarySearchPanelController::placement(QSizeF fitting, const QRect& usable) {
  const double width = std::ceil(fitting.width());
  const double height = std::ceil(fitting.height());
  const double left = usable.x();
  const double right = usable.x() + usable.width();
  const double middle = left + usable.width() / 2.0;
  const double x = std::round(std::min(std::max(left, right - width), std::max(left, middle - width / 2)));
  const double usableHeight = usable.height();
  const double below = std::min(std::round(0.2 * usableHeight), std::max(0.0, usableHeight - height - panelRoomBelow));
  const double y = usable.y() + std::min(below, usableHeight - height);
  return QRect(static_cast<int>(x), static_cast<int>(std::round(y)), static_cast<int>(width), static_cast<int>(height));
}

void LibrarySearchPanelController::present() {
  // Read before makePanel(), which would make it false in every case.
  const bool madeWindow = !panel_;
  makePanel();
  content_->adjustSize();
  if (!isShown_) {
    const QRect usable = usableFrame_(presenting_.pointerLocation());
    // With no screen area to use, the model is told to hide, so that it does not go on counting as
    // shown with nothing on screen.
    if (usable.isEmpty()) {
      model_->hide();
      return;
    }
    panel_->setGeometry(placement(QSizeF(content_->size()), usable));
    content_->move(0, 0);
    panel_->shapeLike(LibrarySearchPanelView::cornerRadius);
  }
  // Set before the window is shown: Qt remembers the field and gives it the keys when the window
  // becomes active.
  content_->field()->setFocus(Qt::OtherFocusReason);
  presenting_.show(*panel_);
  isShown_ = true;
  time(madeWindow);
}

void LibrarySearchPanelController::followSize(QSize size) {
  // Until the panel is shown its size is left to present(), which also places it.
  if (!isShown_ || !panel_ || size.width() <= 1 || size.height() <= 1) return;
  const QRect current = panel_->geometry();
  if (std::abs(current.height() - size.height()) < 1 && std::abs(current.width() - size.width()) < 1) return;
  // The top-left corner stays: the results grow and shrink downwards.
  panel_->setGeometry(current.x(), current.y(), size.width(), size.height());
  panel_->shapeLike(LibrarySearchPanelView::cornerRadius);
}

void LibrarySearchPanelController::time(bool madeWindow) {
  const std::optional<double> start = model_->presentationStartedUptime();
  // present() can run again while the panel is up, so each start is timed only once.
  if (!start || start == timedStart_) return;
  timedStart_ = start;
  // Uptime is in seconds: a start at 12.5 and a reading of 12.534 give 34 ms. A negative result is
  // reported as 0.
  const double elapsed = (uptime_() - *start) * 1000;
  const double milliseconds = elapsed > 0 ? elapsed : 0;
  lastPresentation_ = Presentation{milliseconds, madeWindow};
  QuorvelCore::logger("ProductUI")
      ->info("search panel on screen: {:.1f} ms from the key, window made now: {}", milliseconds, madeWindow);
}

}  // namespace quorvel
