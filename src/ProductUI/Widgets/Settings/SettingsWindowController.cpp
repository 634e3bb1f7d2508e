#include "ProductUI/Widgets/Settings/SettingsWindowController.h"

#include <QEvent>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <utility>

#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/SymbolIcon.h"
#include "ProductUI/Widgets/Look/WindowPlacement.h"
#include "ProductUI/Widgets/Panels/ApplicationKeys.h"
#include "ProductUI/Widgets/Settings/AboutPaneView.h"
#include "ProductUI/Widgets/Settings/CaptureSettingsView.h"
#include "ProductUI/Widgets/Settings/GeneralPaneView.h"
#include "ProductUI/Widgets/Settings/LibrarySettingsView.h"
#include "ProductUI/Widgets/Settings/RecordingPaneView.h"
#include "ProductUI/Widgets/Settings/ShortcutsPaneView.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

// The form of each pane; the shortcuts live in the Shortcuts pane only, so the Screenshots and Library
// forms leave out their recorders.
QWidget* makePaneView(SettingsPane pane, const SettingsParts& parts) {
  switch (pane) {
    case SettingsPane::general:
      return new GeneralPaneView(parts.general);
    case SettingsPane::screenshots:
      return new CaptureSettingsView(parts.capture, parts.bar, CaptureSettingsView::Parts::screenshots);
    case SettingsPane::recording:
      return new RecordingPaneView(parts.capture, parts.bar);
    case SettingsPane::library:
      return new LibrarySettingsView(parts.library, nullptr, parts.home);
    case SettingsPane::about:
      return new AboutPaneView(parts.about);
    case SettingsPane::shortcuts:
      return new ShortcutsPaneView(parts.capture, parts.bar, parts.search, parts.general->productName());
  }
  return nullptr;
}

// Tells when a pane's layout changes, as when a note appears, so that the window fits it again: after the
// pane has laid itself out anew.
class PaneLayoutWatcher final : public QObject {
 public:
  PaneLayoutWatcher(QObject* parent, std::function<void()> changed) : QObject(parent), changed_(std::move(changed)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest) QMetaObject::invokeMethod(this, changed_, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> changed_;
};

}  // namespace

SettingsWindowController::SettingsWindowController(SettingsParts parts, CaptureWindowing windowing)
    : parts_(std::move(parts)), windowing_(std::move(windowing)) {}

SettingsWindowController::~SettingsWindowController() = default;

QString SettingsWindowController::symbolName(SettingsPane pane) {
  switch (pane) {
    case SettingsPane::general:
      return QStringLiteral("gearshape");
    case SettingsPane::shortcuts:
      return QStringLiteral("keyboard");
    case SettingsPane::screenshots:
      return QStringLiteral("camera.viewfinder");
    case SettingsPane::recording:
      return QStringLiteral("record.circle");
    case SettingsPane::library:
      return QStringLiteral("photo.on.rectangle.angled");
    case SettingsPane::about:
      return QStringLiteral("info.circle");
  }
  return {};
}

void SettingsWindowController::show() {
  const bool first = !window_;
  if (first) {
    makeWindow();
    // Polished now, the panes tell their final height, so the window is centred at the size it keeps.
    window_->ensurePolished();
  }
  const auto selected = std::ranges::find(panes_, parts_.selection->get());
  if (selected != panes_.end()) tabs_->setCurrentIndex(static_cast<int>(selected - panes_.begin()));
  fitHeight();
  // Later shows keep wherever the person moved it.
  if (first) {
    centreOnPrimaryScreen(*window_);
    place_ = placed_ = window_->pos();
  }
  windowing_.orderFront(*window_);
  windowing_.makeKey(*window_);
}

QWidget* SettingsWindowController::paneView(SettingsPane pane) const {
  const auto found = std::ranges::find(panes_, pane);
  return found == panes_.end() ? nullptr : views_[static_cast<std::size_t>(found - panes_.begin())];
}

void SettingsWindowController::makeWindow() {
  window_ = std::make_unique<QWidget>();
  window_->setAttribute(Qt::WA_QuitOnClose, false);
  window_->setFixedWidth(width);
  // As in the desktop's own settings windows; a shortcut recorder that listens takes Escape first.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window_.get());
  QObject::connect(escape, &QShortcut::activated, window_.get(),
                   [window = window_.get()] { closeAsItsCloseButtonDoes(*window); });
  auto* layout = new QVBoxLayout(window_.get());
  layout->setContentsMargins(0, 0, 0, 0);
  tabs_ = new QTabWidget(window_.get());
  tabs_->setDocumentMode(true);
  // Six tabs share the fixed width rather than scroll out of sight.
  tabs_->setUsesScrollButtons(false);
  tabs_->setIconSize(QSize(14, 14));
  layout->addWidget(tabs_);
  auto* watcher = new PaneLayoutWatcher(window_.get(), [this] { fitHeight(); });
  for (const SettingsPane pane : allSettingsPanes) {
    QWidget* view = makePaneView(pane, parts_);
    auto* scroller = new QScrollArea(tabs_);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidget(view);
    view->installEventFilter(watcher);
    tabs_->addTab(scroller, shown(L10n::Shell::settingsPane(pane)));
    panes_.push_back(pane);
    views_.push_back(view);
  }
  Palette::applyInEveryAppearance(*tabs_, [this] {
    const QColor iconColor = Palette::color(Palette::Token::textPrimary);
    for (std::size_t index = 0; index < panes_.size(); ++index) {
      tabs_->setTabIcon(static_cast<int>(index), symbolIcon(symbolName(panes_[index]), 14, iconColor));
    }
  });
  QObject::connect(tabs_, &QTabWidget::currentChanged, window_.get(), [this](int index) { selectTab(index); });
  selectTab(tabs_->currentIndex());
}

void SettingsWindowController::selectTab(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= panes_.size()) return;
  const SettingsPane pane = panes_[static_cast<std::size_t>(index)];
  parts_.selection->set(pane);
  window_->setWindowTitle(shown(L10n::Shell::settingsWindowTitle(parts_.general->productName(), pane)));
  fitHeight();
}

void SettingsWindowController::fitHeight() {
  QWidget* view = paneView(parts_.selection->get());
  if (!view) return;
  const int chrome = tabs_->tabBar()->sizeHint().height();
  const int wanted = view->heightForWidth(width) > 0 ? view->heightForWidth(width) : view->sizeHint().height();
  const QScreen* screen = window_->screen();
  if (screen == nullptr) {
    window_->setFixedHeight(wanted + chrome);
    return;
  }
  // The frame the window manager draws around it takes its share of the screen too.
  const QRect area = screen->availableGeometry();
  const int decoration = window_->frameGeometry().height() - window_->height();
  window_->setFixedHeight(std::min(wanted + chrome, area.height() - decoration));
  keepPlace(area);
}

void SettingsWindowController::keepPlace(const QRect& area) {
  // The first show centres the window once it knows its height.
  if (!place_) return;
  const QRect frame = window_->frameGeometry();
  if (frame.topLeft() != placed_) place_ = frame.topLeft();
  // A window grown past the bottom of the screen moves up, as far as the top, and back down as it
  // shrinks, no further than its place.
  const int top = std::max(area.top(), std::min(place_->y(), area.bottom() + 1 - frame.height()));
  placed_ = QPoint(frame.left(), top);
  if (placed_ != frame.topLeft()) window_->move(placed_);
}

}  // namespace quorvel
