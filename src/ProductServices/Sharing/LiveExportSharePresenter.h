#pragma once
// Offers an exported movie to other applications, over the export window.
#include <functional>
#include <memory>
#include <utility>

#include "Export/Contracts/ExportSharing.h"
#include "ProductServices/Panels/PanelWindow.h"
#include "ProductServices/Sharing/PortalFileSharing.h"
#include "QuorvelCore/Concurrency/Executor.h"

namespace quorvel {

class LiveExportSharePresenter final : public ExportSharing {
 public:
  // Beside the share anchor of `window` when there is one; failures are told on `main`.
  LiveExportSharePresenter(Executor& main, std::shared_ptr<const PanelWindow> window)
      : main_(main), window_(std::move(window)) {}

  void share(const std::filesystem::path& file, std::function<void()> failed) override {
    PortalFileSharing::share(
        main_, [window = window_] { return window->shareAnchor(); }, file, std::move(failed));
  }

 private:
  Executor& main_;
  std::shared_ptr<const PanelWindow> window_;
};

}  // namespace quorvel
