#include "ProductUI/Widgets/Panels/ApplicationKeys.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QKeySequence>
#include <QWidget>
#include <QWindow>

#include <utility>

#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

bool isWindowOfOurs(const QWidget& widget) {
  if (!widget.isWindow() || widget.isModal() || widget.windowFlags().testFlag(Qt::FramelessWindowHint)) return false;
  const Qt::WindowType type = widget.windowType();
  return type == Qt::Window || type == Qt::Dialog;
}

QAction* makeCommand(const QString& title, const QKeySequence& keys, std::function<void()> run, QObject* owner) {
  auto* command = new QAction(title, owner);
  command->setShortcut(keys);
  QObject::connect(command, &QAction::triggered, owner, [run = std::move(run)] {
    if (run) run();
  });
  return command;
}

}  // namespace

// A close request sent to the platform window reaches the widget as the desktop's own request does.
void closeAsItsCloseButtonDoes(QWidget& window) {
  QWindow* handle = window.windowHandle();
  if (handle == nullptr) {
    window.close();
    return;
  }
  QCloseEvent request;
  QCoreApplication::sendEvent(handle, &request);
}

ApplicationKeys::ApplicationKeys(const std::string& productName, Commands commands)
    // Written out rather than the platform's standard keys, which differ between desktops or are missing
    // (preferences), so that every desktop gets the keys its applications usually have.
    : settings_(makeCommand(shown(L10n::Shell::settingsTitle()), QKeySequence(Qt::CTRL | Qt::Key_Comma),
                            std::move(commands.showSettings), this)),
      quit_(makeCommand(shown(L10n::Shell::quitTitle(productName)), QKeySequence(Qt::CTRL | Qt::Key_Q),
                        std::move(commands.quit), this)),
      closeWindow_(makeCommand(
          {}, QKeySequence(Qt::CTRL | Qt::Key_W),
          [] {
            if (QWidget* window = QApplication::activeWindow()) closeAsItsCloseButtonDoes(*window);
          },
          this)),
      actions_{settings_, quit_, closeWindow_} {
  QCoreApplication::instance()->installEventFilter(this);
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (isWindowOfOurs(*window)) giveTo(*window);
  }
}

ApplicationKeys::~ApplicationKeys() = default;

void ApplicationKeys::share(QAction* action) {
  actions_.emplace_back(action);
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (isWindowOfOurs(*window)) window->addAction(action);
  }
}

bool ApplicationKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    auto& widget = static_cast<QWidget&>(*watched);
    if (isWindowOfOurs(widget)) giveTo(widget);
  }
  return QObject::eventFilter(watched, event);
}

// A widget keeps one of each action, however often it is given.
void ApplicationKeys::giveTo(QWidget& window) const {
  for (const QPointer<QAction>& action : actions_) {
    if (action) window.addAction(action);
  }
}

}  // namespace quorvel
