#pragma once
// Offers an exported movie to other applications, over the export window.
#include <memory>

#include "Export/Contracts/ExportSharing.h"
#include "ProductServices/Panels/PanelWindow.h"
#include "ProductServices/Sharing/PortalFileSharing.h"

namespace quorvel {

class LiveExportSharePresenter final : public ExportSharing {
 public:
  // Beside the share anchor of `window` when there is one.
  explicit LiveExportSharePresenter(std::shared_ptr<const PanelWindow> window) : window_(std::move(window)) {}

  void share(const std::filesystem::path& file) override {
    PortalFileSharing::share([window = window_] { return window->shareAnchor(); }, file);
  }

 private:
  std::shared_ptr<const PanelWindow> window_;
};

}  // namespace quorvel
