/*
 * Creates the export controller on demand and wires it to the shared services: exported files are
 * reported to the product joins, the panel window follows the controller, and the quit can stop an
 * export through a registered callback. The wiring is done once, inside the same check that makes
 * the controller.
 */
#include "AppShell/Windows/ShellExportWindow.h"

#include "AppShell/Services/AppShellModule.h"
#include "AppShell/Services/ShellServices.h"
#include "ProductServices/Composition/LiveServices.h"
#include "ProductServices/Composition/ProductJoins.h"
#include "ProductServices/Panels/PanelWindow.h"
#include "ProductServices/Players/LiveExportPlayer.h"
#include "ProductUI/Widgets/Export/ExportController.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {

ShellExportWindow::ShellExportWindow(ShellServices& services) : services_(services) {}

const std::shared_ptr<ExportController>& ShellExportWindow::get() {
  if (!controller_) {
    const ExportServices& exports = services_.getLiveServices().capture.exports;
    std::shared_ptr<ExportWindowModel> model = exports.makeWindowModel();
    // Captures the services and not this object, so the callback does not depend on this object's
    // life.
    model->onExported = [&services = services_](const ExportedFile& file) {
      services.getProductJoins().exported(file);
    };
    controller_ = ExportController::make(std::move(model), exports.player, CaptureWindowing::live());
    exports.window->follow(controller_);
    // A weak pointer, so the registered callback does not keep the controller alive; once it is
    // gone, stopping does nothing.
    const std::weak_ptr<ExportController> controller = controller_;
    services_.getProductJoins().setStopExport([controller](double seconds) {
      if (const auto held = controller.lock()) held->stopForQuit(seconds);
    });
    QuorvelCore::logger(AppShellModule::logCategory)
        ->info("export ready: the export window was made for its first recording");
  }
  return controller_;
}

void ShellExportWindow::exportRecording(const std::filesystem::path& recording) {
  get()->exportRecording(recording, ExportFormat::mp4);
}

}  // namespace quorvel
