/*
 * Makes the application's single markup editor on demand, lets the panel window follow it and
 * registers how a quit stores its markup.
 */
#include "AppShell/Windows/ShellMarkupEditor.h"

#include "AppShell/Services/ShellServices.h"
#include "ProductServices/Composition/LiveServices.h"
#include "ProductServices/Composition/ProductJoins.h"
#include "ProductServices/Panels/PanelWindow.h"
#include "ProductUI/Widgets/Markup/MarkupEditorController.h"

namespace quorvel {

ShellMarkupEditor::ShellMarkupEditor(ShellServices& services) : services_(services) {}

const std::shared_ptr<MarkupEditorController>& ShellMarkupEditor::get() {
  if (!editor_) {
    const MarkupServices& markup = services_.getLiveServices().capture.markup;
    editor_ = MarkupEditorController::make(services_.main(), markup.makeWindowModel(), CaptureWindowing::live());
    markup.window->follow(editor_);
    // Held weakly, so the registered callback does not keep the editor alive; with no editor left
    // it answers true at once.
    const std::weak_ptr<MarkupEditorController> editor = editor_;
    services_.getProductJoins().setSaveMarkup([editor](QuitSource source) {
      const auto held = editor.lock();
      if (!held) return true;
      // Only a quit from the interface takes its answer from the editor; any other source stores
      // through the model and gets true.
      if (source == QuitSource::interface) return held->storeBeforeQuitting();
      held->model()->storeBeforeEnding();
      return true;
    });
  }
  return editor_;
}

}  // namespace quorvel
