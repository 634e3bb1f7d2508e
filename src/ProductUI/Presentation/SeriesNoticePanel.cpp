#include "ProductUI/Presentation/SeriesNoticePanel.h"

#include <QGuiApplication>
#include <QScreen>

#include <utility>

#include "ProductUI/Presentation/NoticePanelWindow.h"
#include "ProductUI/Presentation/SeriesNoticeView.h"
#include "ProductUI/Widgets/Panels/PanelFocus.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {

SeriesNoticePanel::Presenting SeriesNoticePanel::Presenting::onScreen() {
  const auto makeKey = [](QWidget& window) {
    window.activateWindow();
    givePanelKeyboard(window);
  };
  return {
      [makeKey](QWidget& window, bool key) {
        window.setAttribute(Qt::WA_ShowWithoutActivating, !key);
        window.show();
        window.raise();
        if (key) makeKey(window);
      },
      makeKey,
      [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen != nullptr ? screen->availableGeometry() : QRect();
      },
  };
}

SeriesNoticePanel::SeriesNoticePanel(Executor& mainExecutor, std::shared_ptr<SeriesControlling> controller,
                                     std::string productName, std::function<void()> showLibrary, Presenting presenting)
    : main_(mainExecutor),
      controller_(std::move(controller)),
      productName_(std::move(productName)),
      showLibrary_(std::move(showLibrary)),
      presenting_(std::move(presenting)) {
  activation_ =
      QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) applicationBecameActive();
      });
}

SeriesNoticePanel::~SeriesNoticePanel() { QObject::disconnect(activation_); }

bool SeriesNoticePanel::isVisible() const { return window_ && window_->isVisible(); }

SeriesNoticeView* SeriesNoticePanel::view() const {
  return window_ ? static_cast<SeriesNoticeView*>(window_->content()) : nullptr;
}

void SeriesNoticePanel::show(const std::optional<SeriesNotice>& notice) {
  standing_ = notice;
  answered_ = false;
  if (!notice) {
    if (window_) window_->hide();
    return;
  }
  if (!window_) window_ = std::make_unique<NoticePanelWindow>(QString::fromStdString(productName_));
  window_->setContent(
      new SeriesNoticeView(*notice, productName_, [this](SeriesNotice::Action action) { chosen(action); }));
  if (!window_->isVisible()) {
    QRect frame(QPoint(), window_->size());
    frame.moveCenter(presenting_.usableArea().center());
    window_->move(frame.topLeft());
  }
  presenting_.show(*window_, notice->takesKeyboard());
}

void SeriesNoticePanel::chosen(SeriesNotice::Action action) {
  answered_ = true;
  if (action == SeriesNotice::Action::show && showLibrary_) showLibrary_();
  spawn(main_, SeriesNotice::perform(action, controller_));
}

void SeriesNoticePanel::applicationBecameActive() {
  if (standing_ && !answered_ && isVisible()) presenting_.makeKey(*window_);
}

}  // namespace quorvel
