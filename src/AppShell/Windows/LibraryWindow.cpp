/*
 * Builds the library in two layers: the joined parts, with the model and its observers, and the
 * view over them. The parts are made once, by whichever of start, show or a day change needs them
 * first, and outlive the view, so a closed window can be made again over the same model. The
 * editor, the export window and the capture windows are held by reference and must outlive this
 * object. Menus and application keys come from the callbacks given at construction.
 */
#include "AppShell/Windows/LibraryWindow.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <utility>

#include "AppShell/Services/AppShellModule.h"
#include "AppShell/Services/DayChangeTimer.h"
#include "AppShell/Services/LibraryFileNotices.h"
#include "AppShell/Services/ShellServices.h"
#include "AppShell/Windows/CaptureWindows.h"
#include "AppShell/Windows/ShellExportWindow.h"
#include "AppShell/Windows/ShellMarkupEditor.h"
#include "CaptureBar/Bar/CaptureBarModel.h"
#include "ProductServices/Composition/JoinedLibraryWindow.h"
#include "ProductServices/Composition/LibraryWork.h"
#include "ProductServices/Composition/LiveServices.h"
#include "ProductServices/Composition/ProductJoins.h"
#include "ProductServices/Library/LiveLibraryThumbnailer.h"
#include "ProductUI/LibraryDetail/LibraryDetailView.h"
#include "ProductUI/Models/Library/LibraryExportOpener.h"
#include "ProductUI/Widgets/Library/LibraryWindowOpener.h"
#include "ProductUI/Widgets/Library/LibraryWindowView.h"
#include "ProductUI/Widgets/Look/WindowPlacement.h"
#include "ProductUI/Widgets/Markup/MarkupEditorController.h"
#include "ProductUI/Widgets/Panels/ApplicationKeys.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {

LibraryWindow::LibraryWindow(ShellServices& services, ShellMarkupEditor& editor, ShellExportWindow& exports,
                             CaptureWindows& capture, Menus menus)
    : services_(services), editor_(editor), exports_(exports), capture_(capture), menus_(std::move(menus)) {}

LibraryWindow::~LibraryWindow() = default;

JoinedLibraryWindow& LibraryWindow::getParts() {
  if (!parts_) {
    LiveServices& services = services_.getLiveServices();
    const MarkupServices& markup = services.capture.markup;
    // Both notices go into the work below, so the editor and the export window can hear of a file
    // before it leaves the library and after it has left.
    const LibraryFileNotices notices = LibraryFileNotices::over(editor_.peek(), exports_.peek());
    const LibraryWork work{
        .annotator = editor_.get(),
        .exporter = std::make_shared<LibraryExportOpener>(
            [&exports = exports_](const std::filesystem::path& recording) { exports.exportRecording(recording); }),
        .handOff = markup.handOff,
        .shotCopier = markup.shotCopier,
        .pasteboard = services.capture.pasteboard,
        .changes = markup.changes,
        .fileWillLeave = notices.willLeave,
        .fileLeft = notices.left,
    };
    parts_ = services_.getProductJoins().makeLibraryWindow(
        LibraryServices::liveRevealer(services_.main()), LibraryServices::liveTrash(),
        std::make_shared<LiveLibraryThumbnailer>(), work, [&capture = capture_] { return capture.shortcutLabel(); });
    // The empty library names the capture shortcut in force. Its label is read again only when the
    // shortcut or whether it is registered changed: naming the key asks the display for its keyboard.
    const std::shared_ptr<CaptureBarModel>& bar = capture_.getParts().bar;
    // The last state read starts as the one in force now, and the token is kept so that the
    // observation lasts. Bar and model are held weakly: the observer keeps neither alive and does
    // nothing once either is gone.
    tokens_.push_back(bar->observe([bar = std::weak_ptr<CaptureBarModel>(bar),
                                    model = std::weak_ptr<LibraryWindowModel>(parts_->model()),
                                    read = std::pair(bar->shortcut(), bar->shortcutError().has_value())]() mutable {
      const auto heldBar = bar.lock();
      const auto heldModel = model.lock();
      if (!heldBar || !heldModel) return;
      // Only the shortcut and whether it is refused are compared. Opening the bar leaves the pair
      // equal and stops here; the same shortcut going from accepted to refused changes false to
      // true and renews the label, while one error replacing another does not.
      const std::pair now(heldBar->shortcut(), heldBar->shortcutError().has_value());
      if (now == read) return;
      read = now;
      heldModel->captureShortcutChanged();
    }));
  }
  return *parts_;
}

void LibraryWindow::start() {
  // The runtime's start is spawned on the main executor and its handle is neither kept nor waited
  // for, so the lines below must not count on it having finished. Meant to be called once: a
  // second call would add another observer and log each count twice.
  spawn(services_.main(), services_.getLiveServices().library.runtime->start());
  JoinedLibraryWindow& parts = getParts();
  parts.start();
  const std::shared_ptr<LibraryWindowModel> model = parts.model();
  tokens_.push_back(model->itemCount().observe([model] {
    QuorvelCore::logger(AppShellModule::logCategory)->info("library window lists {} items", model->itemCount().get());
  }));
}

void LibraryWindow::followDays() {
  // The timer's callback captures this object, so stopFollowingDays or the destructor must drop
  // the timer first. Calling this again replaces the timer.
  dayChange_ = std::make_unique<DayChangeTimer>([this] {
    QuorvelCore::logger(AppShellModule::logCategory)->debug("a new calendar day began");
    getParts().model()->dayChanged();
  });
}

void LibraryWindow::show() {
  // The view must exist before the opener is asked to open it; a later call brings back the same
  // view unless close() dropped it.
  if (!view_) makeView();
  LibraryWindowOpener::open();
}

void LibraryWindow::open(const SearchHit& hit) {
  // The window comes first, so that the hit opens in a view that is already there.
  show();
  getParts().model()->open(hit);
}

void LibraryWindow::closeAll() {
  // Matched by the start of the object name, so windows that carry the identifier with a suffix
  // close too. Qt returns the list by value, so closing a window does not disturb the walk. The
  // view is kept, unlike in close().
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName().startsWith(QLatin1String(LibraryWindowView::sceneIdentifier))) window->close();
  }
}

void LibraryWindow::makeView() {
  const JoinedLibraryWindow& parts = getParts();
  LiveServices& services = services_.getLiveServices();
  Executor& main = services_.main();
  LibraryDetailContents contents = LibraryDetailContents::standard();
  // Weak, so that the detail's close command does not keep the window model alive.
  const std::weak_ptr<LibraryWindowModel> windowModel = parts.model();
  view_ = std::make_unique<LibraryWindowView>(
      main, parts.model(), parts.thumbnails(),
      LibraryDetailView::builder(main, globalExecutor(Priority::userInitiated),
                                 services.library.liveDetailModels(main, services.capture.pasteboard),
                                 parts.thumbnails(), parts.model()->calendar(), std::move(contents), [windowModel] {
                                   if (const auto model = windowModel.lock()) model->closeDetail();
                                 }));
  view_->setWindowTitle(QString::fromStdString(services_.start().identity.name));
  view_->setMinimumSize(minimumWidth, minimumHeight);
  view_->resize(width, height);
  // Placed after the resize, so that the size the window opens with is the one centred.
  centreOnPrimaryScreen(*view_);
  // Beside the library's File menu, looked up by the same title the library's commands give it.
  QMenu* file = nullptr;
  // Titles are compared as translated and with their "&", so the title here must stay the same, in
  // the same translation context, as the one the commands use; otherwise a second File menu
  // appears.
  for (QAction* action : view_->menuBar()->actions()) {
    if (action->menu() && action->text() == QObject::tr("&File")) file = action->menu();
  }
  if (file == nullptr) file = view_->menuBar()->addMenu(QObject::tr("&File"));
  // Each call makes a menu for this bar, as a menu made for the tray belongs to the tray. The
  // order of the calls is the order on the bar, with Help last.
  view_->menuBar()->addMenu(menus_.capture(view_->menuBar()));
  view_->menuBar()->addMenu(menus_.recording(view_->menuBar()));
  view_->menuBar()->addMenu(menus_.help(view_->menuBar()));
  file->addSeparator();
  ApplicationKeys& keys = menus_.keys();
  // Adding an action to a menu does not take it over, so Settings and Quit stay with the
  // application's keys and can stand in several menus at once.
  file->addAction(keys.settings());
  file->addAction(keys.quit());
  keys.share(view_->commands().showLibrary());
}

// Destroys the view only: the parts and their observers stay, and the next show() builds a new
// view over the same model.
void LibraryWindow::close() { view_.reset(); }

void LibraryWindow::stopFollowingDays() { dayChange_.reset(); }

}  // namespace quorvel
