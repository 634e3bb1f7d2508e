#pragma once
// Offers a finished picture to other applications, over the markup editor.
#include <memory>

#include "Markup/Window/MarkupSharing.h"
#include "ProductServices/Panels/PanelWindow.h"
#include "ProductServices/Sharing/PortalFileSharing.h"

namespace quorvel {

class LiveMarkupSharePresenter final : public MarkupSharing {
 public:
  // Beside the share anchor of `window` when there is one.
  explicit LiveMarkupSharePresenter(std::shared_ptr<const PanelWindow> window) : window_(std::move(window)) {}

  void share(const std::filesystem::path& file) override {
    PortalFileSharing::share([window = window_] { return window->shareAnchor(); }, file);
  }

 private:
  std::shared_ptr<const PanelWindow> window_;
};

}  // namespace quorvel
