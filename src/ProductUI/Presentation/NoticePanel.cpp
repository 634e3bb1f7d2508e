/*
 * Keeps one window for successive notices and decides when it may take the keyboard. show() notes
 * that a notice stands, clears the answered mark, swaps the content in and hands the window to the
 * Presenting functions. applicationBecameActive() later reads the same two marks, so show() and
 * answered() settle what an activation does.
 */
#include "ProductUI/Presentation/NoticePanel.h"

#include <QGuiApplication>
#include <QScreen>

#include <utility>

#include "ProductUI/Presentation/NoticePanelWindow.h"
#include "ProductUI/Widgets/Panels/PanelFocus.h"

namespace quorvel {

NoticePanel::Presenting NoticePanel::Presenting::onScreen() {
  return {
      [](QWidget& window, bool key) {
        window.setAttribute(Qt::WA_ShowWithoutActivating, !key);
        if (key) {
          bringForward(window);
        } else {
          showInFront(window);
        }
      },
      [](QWidget& window) { giveKeyboard(window); },
      [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen != nullptr ? screen->availableGeometry() : QRect();
      },
  };
}

NoticePanel::NoticePanel(QString title, Presenting presenting)
    : title_(std::move(title)), presenting_(std::move(presenting)) {
  activation_ =
      QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) applicationBecameActive();
      });
}

// The connection has no receiver object to end it, and its lambda holds this panel, so a later
// state change would otherwise call into a destroyed panel.
NoticePanel::~NoticePanel() { QObject::disconnect(activation_); }

bool NoticePanel::isVisible() const { return window_ && window_->isVisible(); }

QWidget* NoticePanel::content() const { return window_ ? window_->content() : nullptr; }

void NoticePanel::show(QWidget* content, bool key) {
  standing_ = content != nullptr;
  answered_ = false;
  if (content == nullptr) {
    if (window_) window_->hide();
    return;
  }
  if (!window_) window_ = std::make_unique<NoticePanelWindow>(title_);
  window_->setContent(content);
  // Centring comes after setContent(), which gives the window its size.
  if (!window_->isVisible()) {
    QRect frame(QPoint(), window_->size());
    frame.moveCenter(presenting_.usableArea().center());
    window_->move(frame.topLeft());
  }
  presenting_.show(*window_, key);
}

void NoticePanel::applicationBecameActive() {
  if (standing_ && !answered_ && isVisible()) presenting_.makeKey(*window_);
}

}  // namespace quorvel
